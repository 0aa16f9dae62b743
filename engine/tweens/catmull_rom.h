#pragma once
// A Catmull-Rom curve through a list of points, travelled at constant speed: At(f) gives the
// point a fraction f of the curve's length along it. A closed curve returns to its first point.
// The speed table samples every segment `resolution` times; the curve passes exactly through
// each point at PointFraction(i).

#include <glm/vec3.hpp>
#include <vector>

namespace quillora::engine {

class CatmullRomPath {
 public:
  CatmullRomPath(std::vector<glm::vec3> points, bool closed, int resolution = 10);

  glm::vec3 At(float fraction) const;
  // Fraction of the length at which the curve passes point i.
  float PointFraction(size_t i) const;
  float Length() const { return _length; }
  size_t SegmentCount() const { return _segments; }

 private:
  glm::vec3 Point(long i) const;  // wrapped (closed) or clamped (open)
  glm::vec3 OnSegment(size_t segment, float t) const;

  std::vector<glm::vec3> _points;
  bool _closed;
  int _resolution;
  size_t _segments = 0;
  std::vector<float> _sampleLengths;  // cumulative length at each sample, resolution+1 per segment
  std::vector<float> _segmentStart;   // cumulative length at the start of each segment
  float _length = 0;
};

}  // namespace quillora::engine
