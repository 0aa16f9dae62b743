/*
 * Builds a smooth curve through the given points and maps a fraction of its length to a position.
 * The constructor walks each segment in small chords and records the running length. At searches
 * those tables for the wanted length and interpolates the curve parameter between two samples,
 * which evens out the speed. The tables are filled once and must stay in step with the points and
 * the resolution.
 */
#include "engine/tweens/catmull_rom.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace quillora::engine {

CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points, bool closed, int resolution)
    : _points(std::move(points)), _closed(closed), _resolution(std::max(1, resolution)) {
  const size_t n = _points.size();
  // With fewer than two points there are no segments, and At falls back to the first point or the
  // origin. Point also relies on this when it reads a neighbour.
  if (n < 2) return;
  _segments = closed ? n : n - 1;
  _sampleLengths.reserve(_segments * (_resolution + 1));
  _segmentStart.reserve(_segments);
  float total = 0;
  for (size_t s = 0; s < _segments; ++s) {
    _segmentStart.push_back(total);
    glm::vec3 previous = OnSegment(s, 0);
    // Each segment repeats the previous one's final length as its first sample, so its block has
    // resolution + 1 entries and starts at s * (resolution + 1).
    _sampleLengths.push_back(total);
    for (int k = 1; k <= _resolution; ++k) {
      glm::vec3 here = OnSegment(s, static_cast<float>(k) / _resolution);
      total += glm::distance(previous, here);
      _sampleLengths.push_back(total);
      previous = here;
    }
  }
  _length = total;
}

glm::vec3 CatmullRomPath::Point(long i) const {
  const long n = static_cast<long>(_points.size());
  // The double remainder wraps negative indices: with 4 points, -1 becomes 3.
  if (_closed) return _points[static_cast<size_t>(((i % n) + n) % n)];
  // An open curve continues straight beyond its ends.
  if (i < 0) return _points[0] * 2.f - _points[1];
  if (i >= n) return _points[n - 1] * 2.f - _points[n - 2];
  return _points[static_cast<size_t>(i)];
}

glm::vec3 CatmullRomPath::OnSegment(size_t segment, float t) const {
  const long i = static_cast<long>(segment);
  const glm::vec3 p0 = Point(i - 1), p1 = Point(i), p2 = Point(i + 1), p3 = Point(i + 2);
  // Returning the points themselves at the ends avoids rounding, so neighbouring segments meet
  // exactly.
  if (t <= 0) return p1;
  if (t >= 1) return p2;
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

glm::vec3 CatmullRomPath::At(float fraction) const {
  if (_points.empty()) return {};
  if (_segments == 0 || _length <= 0) return _points.front();
  // Written as a negation so that NaN also lands on the first point.
  if (!(fraction > 0)) return _points.front();
  if (fraction >= 1) return _closed ? _points.front() : _points.back();
  const float target = fraction * _length;
  // The segment holding `target`, then the sample interval inside it.
  size_t s = static_cast<size_t>(
      std::upper_bound(_segmentStart.begin(), _segmentStart.end(), target) - _segmentStart.begin());
  s = s == 0 ? 0 : s - 1;
  const size_t base = s * (_resolution + 1);
  const auto first = _sampleLengths.begin() + static_cast<long>(base);
  const auto last = first + _resolution + 1;
  size_t k = static_cast<size_t>(std::upper_bound(first, last, target) - first);
  // Rounding can put the target at or past the last sample; the clamp keeps both k - 1 and k
  // inside this block.
  k = std::clamp<size_t>(k, 1, static_cast<size_t>(_resolution));
  const float a = _sampleLengths[base + k - 1], b = _sampleLengths[base + k];
  // With samples 3 and 5 around a target of 4 and k = 4, within is 0.5 and, at resolution 10, t is
  // 0.35. Coinciding samples give 0 instead of a division by zero.
  const float within = b > a ? (target - a) / (b - a) : 0;
  return OnSegment(s, (static_cast<float>(k - 1) + within) / _resolution);
}

float CatmullRomPath::PointFraction(size_t i) const {
  // The last point of an open curve starts no segment, so it falls here and gets 1.
  if (_length <= 0 || i >= _segmentStart.size()) return i == 0 ? 0.f : 1.f;
  return _segmentStart[i] / _length;
}

}  // namespace quillora::engine
