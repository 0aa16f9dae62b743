// Render tests: small scenes drawn by the real renderer in an offscreen window and compared
// with reference pictures (tests/render/reference) under the tolerance in window_fixture.h.
// QUILLORA_UPDATE_REFERENCES=1 writes the pictures anew (look at them before committing);
// a failing comparison leaves the picture and a difference map in render-out/ of the build.
// The last test plants faults a player would notice and checks that the comparison catches
// each of them.

#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <functional>

#include "engine/scene/camera.h"
#include "engine/scene/image.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh.h"
#include "engine/scene/panel.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_label.h"
#include "engine/text/font_face.h"
#include "engine/text/font_library.h"
#include "renderer/scene_renderer.h"
#include "tests/render/window_fixture.h"
#include "ui/card_pictures.h"
#include "ui/kit.h"

namespace quillora::testing {
namespace {

using engine::Node;
using ui::Anchor;

std::string ReferencePath(const std::string& name) {
  // The folder lies in the source tree, so pictures written in update mode are the same files that
  // later runs read back.
  return std::string(QUILLORA_SOURCE_DIR) + "/tests/render/reference/" + name + ".png";
}

// Falls back to /tmp/render-out when the environment variable is unset. The folder is made on
// demand, and calling this again when it exists does no harm.
std::string OutputFolder() {
  const char* build = std::getenv("QUILLORA_TEST_BINARY_DIR");
  std::string folder = std::string(build ? build : "/tmp") + "/render-out";
  std::filesystem::create_directories(folder);
  return folder;
}

// ---- scenes ---------------------------------------------------------------------------

void PanelScene(Node& root, float fill = 0.7f, bool shadow = true) {
  ui::Background(root);
  Node& card = ui::AddPanel(root, "Card", Anchor::Center, {0, 220}, {860, 600}, ui::CardLook());
  if (!shadow) card.GetComponent<engine::Panel>()->shadow.color.a = 0;
  // A swept disc and, beside it, a countdown ring over its whole track.
  Node& timer = card.AddUiChild("Timer");
  ui::Place(timer, Anchor::Center, {-200, 0}, {340, 340});
  auto& disc = timer.AddComponent<engine::Image>();
  disc.color = ui::palette::kAccent;
  disc.fill = engine::ImageFill::Radial360;
  disc.SetFillAmount(fill);
  for (const bool track : {true, false}) {
    Node& ring = card.AddUiChild(track ? "Track" : "Ring");
    ui::Place(ring, Anchor::Center, {220, 0}, {300, 300});
    auto& image = ring.AddComponent<engine::Image>();
    image.color = track ? engine::Color{0.1f, 0.1f, 0.2f, 0.2f} : ui::palette::kAccent2;
    image.fill = engine::ImageFill::Radial360;
    image.ringWidth = 44;
    image.SetFillAmount(track ? 1.0f : fill);
  }
  ui::AddPrimaryButton(root, "Play", "Play", Anchor::Bottom, {0, 380});
  ui::AddSecondaryButton(root, "Later", "Later", Anchor::Bottom, {0, 180});
}

void RichTextScene(Node& root) {
  ui::Background(root);
  ui::AddTitle(root, "Title", "Ελληνικά · Кириллица", Anchor::Top, {0, -120}, {960, 160});
  Node& card = ui::AddPanel(root, "Card", Anchor::Center, {0, 0}, {960, 900}, ui::CardLook());
  ui::TextLook ink = ui::BodyText();
  ink.color = ui::palette::kInk;
  ink.size = 64;
  ui::AddLabel(card, "Body",
               "<b>Привет</b>, <color=#D81B6A>друзья</color>! "
               "<size=70%>Γειά σου κόσμε</size> <b><color=#1E88E5>ΑΒΓΔ</color></b> "
               "<size=130%>ёжик</size>",
               Anchor::Stretch, {0, 0}, {-100, -100}, ink);
}

// Card text in the title face, Cyrillic, at the scales a card's pop-in passes through. The
// letters sit close together in the atlas; none may leave stray pixels beside another.
void CyrillicScalesScene(Node& root) {
  ui::Background(root);
  Node& card = ui::AddPanel(root, "Card", Anchor::Center, {0, 0}, {1000, 1700}, ui::CardLook());
  ui::TextLook ink = ui::TitleText();
  ink.color = ui::palette::kInk;
  ink.size = 84;
  // Scales go on the nodes while the font size stays 84, so the same text is drawn at four sizes.
  // Rows are 380 apart: y is -180, -560, -940 and -1320.
  const float scales[] = {0.55f, 0.8f, 1.0f, 1.35f};
  for (int i = 0; i < 4; ++i) {
    Node& line = ui::AddLabel(card, "Line" + std::to_string(i), "Жёлтый щиж. Выпей, друг!",
                              Anchor::Top, {0, -180.0f - 380.0f * float(i)}, {900, 300}, ink)
                     .GetNode();
    line.SetLocalScale(glm::vec3(scales[i]));
  }
}

// Names with emoji where players see them: a row of the player list, a slice label turned as
// on the wheel, a card's text in the title face, and a line of the ranking. Each emoji is the
// colour picture, not a box.
void EmojiNamesScene(Node& root) {
  ui::Background(root);
  Node& row = ui::AddPanel(root, "Row", Anchor::Top, {0, -140}, {900, 150}, ui::SurfaceLook());
  ui::TextLook name = ui::HeadingText();
  name.horizontal = engine::HorizontalAlignment::Left;
  ui::AddLabel(row, "Name", "🐱 Ben 🎉", Anchor::Stretch, {0, 0}, {-80, 0}, name);
  Node& slice = ui::AddPanel(root, "Slice", Anchor::Center, {-180, 330}, {520, 130},
                             ui::AccentLook(ui::palette::kParty[2]));
  slice.SetLocalEulerAngles({0, 0, 35});
  ui::TextLook label = ui::HeadingText();
  label.color = ui::palette::kInk;
  ui::AddLabel(slice, "Name", "Anna 🍕", Anchor::Stretch, {0, 0}, {-40, 0}, label);
  Node& card = ui::AddPanel(root, "Card", Anchor::Center, {0, -130}, {960, 520}, ui::CardLook());
  ui::TextLook ink = ui::TitleText();
  ink.color = ui::palette::kInk;
  ink.size = 76;
  ink.autoSize = false;
  ui::AddLabel(card, "Body", "Zoë 😂, sing like ❤️ Lea 👍🏽 for 2 strikes!",
               Anchor::Stretch, {0, 0}, {-100, -100}, ink);
  Node& rank = ui::AddPanel(root, "Rank", Anchor::Bottom, {0, 140}, {900, 150}, ui::SurfaceLook());
  ui::AddLabel(rank, "Line", "1.  🦄 Max  ·  12 🍺", Anchor::Stretch, {0, 0}, {-80, 0}, name);
}

// The pictures challenge texts show inline, on a card: every number a card may name, and a
// card text that starts with one, as the shipped cards do.
void CardPicturesScene(Node& root) {
  ui::Background(root);
  Node& card = ui::AddPanel(root, "Card", Anchor::Center, {0, 0}, {960, 1300}, ui::CardLook());
  ui::TextLook ink = ui::TitleText();
  ink.color = ui::palette::kInk;
  ink.size = 90;
  ink.autoSize = false;
  std::string all;
  for (const ui::CardPicture& picture : ui::kCardPictures)
    all += "<sprite=" + std::to_string(picture.sprite) + ">";
  ui::AddLabel(card, "All", all, Anchor::Top, {0, -80}, {900, 300}, ink);
  ink.size = 72;
  ui::AddLabel(card, "Body",
               "<sprite=5> Anna, hum a song and let the group guess it. <sprite=7> <sprite=9>",
               Anchor::Bottom, {0, 100}, {860, 800}, ink);
}

// A screen in a window of another shape than the canvas: its background and the dim under a
// panel reach the window's edges; the content keeps to the canvas in the middle.
void SafeAreaScene(Node& root) {
  ui::Background(root);
  ui::AddTitle(root, "Title", "Choose your packs", Anchor::Top, {0, -120}, {960, 160});
  ui::AddPrimaryButton(root, "Play", "Play", Anchor::Bottom, {0, 120});
  ui::PanelLook dim;
  dim.color = engine::Color(0, 0, 0, 0.45f);
  dim.radius = 0;
  dim.shadow = false;
  ui::AddPanel(root, "Shade", Anchor::Stretch, {0, 0}, {0, 0}, dim);
  ui::AddPanel(root, "Panel", Anchor::Center, {0, 0}, {700, 520}, ui::CardLook());
}

// Letters big enough that a few fill the glyph atlas, which then starts over.
void AtlasFillerScene(Node& root) {
  ui::TextLook huge = ui::TitleText();
  huge.size = 900;
  // Without wrapping, the 18 letters stay on one line. All of them are different, so none can
  // reuse another's place in the atlas.
  huge.wrap = false;
  ui::AddLabel(root, "Filler", "ЖЩЮЯШЫФДБжщюяшыфдб", Anchor::Center, {0, 0}, {1000, 1000}, huge);
}

// Builds a box from half extents, with four vertices of its own for each face: 24 vertices and 36
// indices in all. Corners are not shared between faces because each face needs its own flat
// normal.
std::shared_ptr<engine::Mesh> Box(glm::vec3 half) {
  auto mesh = std::make_shared<engine::Mesh>();
  const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& f : n) {
    // u must not be parallel to the normal, or the cross product below would be zero and the face
    // would collapse. The top and bottom faces therefore take the x axis, the other four the y
    // axis.
    glm::vec3 u = std::abs(f.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 v = glm::cross(f, u);
    // Taken before the face's corners are pushed, so it is the index of the first of them: 0 for
    // the first face, 4 for the second.
    uint32_t base = uint32_t(mesh->positions.size());
    for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      // Corners are built on a cube from -1 to 1 and then scaled per axis. With f = (1,0,0), u =
      // (0,1,0), v = (0,0,1) and c = (-1,1), the sum is (1,-1,1), which a half extent of 0.8 turns
      // into (0.8,-0.8,0.8).
      mesh->positions.push_back((f + u * c.x + v * c.y) * half);
      mesh->normals.push_back(f);
    }
    // Two triangles share the diagonal from corner 0 to corner 2. As v is f × u, u × v gives f
    // again, so every face winds the same way about its outward normal; changing the corner order
    // or the cross product would flip that.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
  }
  return mesh;
}

// The background and a world seen from 12 units away, lit from the upper left.
Node& LitWorld(Node& root) {
  ui::Background(root);
  Node& world = root.AddChild("World");
  Node& cam = world.AddChild("Camera");
  cam.SetLocalPosition({0, 0, -12});
  cam.AddComponent<engine::Camera>().fieldOfView = 40;
  Node& light = world.AddChild("Light");
  light.SetLocalRotation(
      glm::quatLookAtLH(glm::normalize(glm::vec3(0.5f, -0.6f, 1)), glm::vec3(0, 1, 0)));
  light.AddComponent<engine::Light>();
  return world;
}

void MeshScene(Node& root, bool emission = true) {
  Node& world = LitWorld(root);
  auto add = [&](const char* name, glm::vec3 at, glm::vec3 turn, engine::Color color, bool glow) {
    Node& n = world.AddChild(name);
    n.SetLocalPosition(at);
    n.SetLocalEulerAngles(turn);
    engine::Material m;
    m.color = color;
    m.emissionEnabled = glow;
    m.emissionColor = engine::Color(0.55f, 0.45f, 0.1f, 1);
    m.occlusionStrength = 1;
    n.AddComponent<engine::MeshRenderer>().mesh = Box({0.8f, 0.8f, 0.8f});
    n.GetComponent<engine::MeshRenderer>()->SetOwnMaterial(m);
  };
  add("Plain", {-0.6f, 1.6f, 0}, {25, 35, 0}, ui::palette::kAccent2, false);
  add("Glowing", {0.6f, -1.4f, 0}, {-20, 40, 10}, ui::palette::kAccent, emission);
  ui::AddLabel(root, "Caption", "lit · glowing", Anchor::Bottom, {0, 120}, {800, 100},
               ui::CaptionText());
}

// Confetti: 30 copies of one box, each with its own place, turn, size and colour; with
// `shareMesh` false each copy has a mesh of its own (the same shape).
void ConfettiScene(Node& root, bool shareMesh) {
  Node& world = LitWorld(root);
  const std::shared_ptr<engine::Mesh> shared = Box({0.5f, 0.3f, 0.05f});
  for (int i = 0; i < 30; ++i) {
    Node& n = world.AddChild("Piece" + std::to_string(i));
    n.SetLocalPosition({float(i % 5) * 1.1f - 2.2f, float(i / 5) * 1.1f - 2.8f, float(i % 3)});
    n.SetLocalEulerAngles({float(i * 53 % 360), float(i * 29 % 360), float(i * 37 % 360)});
    n.SetLocalScale(glm::vec3(0.6f + 0.05f * float(i % 7)));
    engine::Material m;
    m.color = ui::palette::kParty[size_t(i) % 8];
    m.emissionEnabled = i % 4 == 0;
    m.emissionColor = engine::Color(0.3f, 0.2f, 0.05f, 1);
    m.occlusionStrength = float(i % 3) * 0.5f;
    n.AddComponent<engine::MeshRenderer>().mesh = shareMesh ? shared : Box({0.5f, 0.3f, 0.05f});
    n.GetComponent<engine::MeshRenderer>()->SetOwnMaterial(m);
  }
}

// Something of every kind the renderer keeps in GL: the lit meshes' buffers, a picture's texture,
// letters and an emoji in the glyph atlases, the programs of all of them.
void ResourcesScene(Node& root) {
  MeshScene(root);
  std::vector<uint8_t> rgba(size_t(64) * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
      p[0] = uint8_t(x * 4);
      p[1] = uint8_t(y * 4);
      p[2] = (x / 16 + y / 16) % 2 ? 255 : 40;
      p[3] = 255;
    }
  Node& icon = root.AddUiChild("Icon");
  ui::Place(icon, Anchor::Top, {0, -260}, {320, 320});
  icon.AddComponent<engine::Image>().picture = std::make_shared<quillora::Picture>(64, 64, rgba);
  ui::AddLabel(root, "Name", "🐱 Ben · Жёлтый", Anchor::Bottom, {0, 260}, {900, 150},
               ui::HeadingText());
}

void ScrollScene(Node& root, float position = 0.5f) {
  ui::Background(root);
  Node& frame = ui::AddPanel(root, "Frame", Anchor::Center, {0, 0}, {900, 1100}, ui::SurfaceLook());
  ui::ScrollList list = ui::AddScrollList(frame, "List", Anchor::Stretch, {0, 0}, {-40, -40});
  for (int i = 0; i < 14; ++i) {
    // Node names count from 0 and the visible text from 1, so "Row0" reads "Row 1". The modulo
    // keeps the colour index within 0 to 7; the ninth row starts the colours again.
    Node& row = ui::AddPanel(list.content, "Row" + std::to_string(i), Anchor::Top, {0, 0}, {0, 150},
                             ui::AccentLook(ui::palette::kParty[i % 8]));
    ui::AddLabel(row, "Name", "Row " + std::to_string(i + 1), Anchor::Stretch, {0, 0}, {-60, 0},
                 ui::HeadingText());
  }
  ui::StackVertically(list.content, 20, 20, 20);
  list.view.GetComponent<engine::ScrollView>()->SetVerticalPosition(position);
}

class RenderTest : public WindowTest {
 protected:
  // The window's picture, at the window's size (the fixture's unless a test resized it).
  std::vector<uint8_t> Picture() {
    Window().Draw();
    std::vector<uint8_t> pixels = Window().Capture(&_width, &_height);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
  }

  std::vector<uint8_t> Reference(const std::string& name) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(ReferencePath(name).c_str(), &w, &h, &channels, 4);
    if (!data) return {};
    std::vector<uint8_t> pixels(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    if (w != _width || h != _height) return {};
    return pixels;
  }

  void ExpectMatchesReference(const std::string& name) {
    std::vector<uint8_t> actual = Picture();
    const int w = _width, h = _height;
    if (std::getenv("QUILLORA_UPDATE_REFERENCES")) {
      ASSERT_TRUE(stbi_write_png(ReferencePath(name).c_str(), w, h, 4, actual.data(), w * 4));
      GTEST_SKIP() << "reference written: " << ReferencePath(name);
    }
    std::vector<uint8_t> reference = Reference(name);
    ASSERT_FALSE(reference.empty()) << "no reference picture " << ReferencePath(name) << " of " << w
                                    << " x " << h << " (QUILLORA_UPDATE_REFERENCES=1 writes it)";
    std::vector<uint8_t> diff;
    PictureDifference d = Compare(actual, reference, w, h, &diff);
    if (!d.WithinTolerance()) {
      std::string out = OutputFolder() + "/" + name;
      stbi_write_png((out + ".png").c_str(), w, h, 4, actual.data(), w * 4);
      stbi_write_png((out + "-diff.png").c_str(), w, h, 4, diff.data(), w * 4);
    }
    EXPECT_TRUE(d.WithinTolerance())
        << name << ": " << d.differentFraction * 100 << " % of pixels differ, mean "
        << d.meanDifference << " (pictures in " << OutputFolder() << ")";
  }

  // Gives the window another size (in pixels), as a player dragging its edge would.
  void Resize(int width, int height) {
    SDL_SetWindowSize(Window().GetWindow().Handle(), width, height);
    RunFrames(2);
  }

  int _width = kWidth, _height = kHeight;
};

TEST_F(RenderTest, PanelWithShadowAndRadialFill) {
  PanelScene(Root());
  RunFrames(2);
  ExpectMatchesReference("panel_shadow_radial");
}

TEST_F(RenderTest, RichTextWithCyrillicAndGreek) {
  ui::fonts::Register();
  RichTextScene(Root());
  RunFrames(2);
  ExpectMatchesReference("rich_text_cyrillic_greek");
  // Every letter was drawn: none fell back to a missing glyph.
  EXPECT_GE(Window().Renderer().LastFrame().glyphs, 50);
}

TEST_F(RenderTest, CyrillicCardTextAtSeveralScalesAfterTheAtlasStartedOver) {
  ui::fonts::Register();
  // A frame of huge letters fills the atlas; the card's letters then go where they were.
  AtlasFillerScene(Root());
  // The filler has to be drawn before it is destroyed; without this frame its letters would never
  // reach the atlas.
  RunFrames(1);
  Root().Find("Filler")->Destroy();
  engine::FlushDestroyedNodes();
  CyrillicScalesScene(Root());
  RunFrames(2);
  ExpectMatchesReference("cyrillic_card_text_scales");
  // Each line has 21 characters besides the spaces, 84 over the four lines. Losing one whole line
  // would leave 63, below the limit.
  EXPECT_GE(Window().Renderer().LastFrame().glyphs, 70);
}

TEST_F(RenderTest, EmojiInNamesDrawInColour) {
  ui::fonts::Register();
  EmojiNamesScene(Root());
  RunFrames(2);
  ExpectMatchesReference("emoji_in_names");
}

TEST_F(RenderTest, EveryCardPictureDrawsItsEmoji) {
  ui::fonts::Register();
  const engine::FontFace& emoji =
      engine::FontLibrary::Current().Face(engine::FontLibrary::kEmojiFamily, false);
  for (const ui::CardPicture& picture : ui::kCardPictures)
    EXPECT_NE(emoji.GlyphIndex(picture.emoji), 0u)
        << "<sprite=" << picture.sprite << "> (" << picture.what << ") is not in cmake/emoji.txt";
  CardPicturesScene(Root());
  RunFrames(2);
  ExpectMatchesReference("card_pictures");
}

// 450 x 1000 and a landscape wider than 16:9, each at half its size: no flat bands.
TEST_F(RenderTest, TheBackgroundFillsAWindowOfAnotherShape) {
  ui::fonts::Register();
  SafeAreaScene(Root());
  Resize(225, 500);
  ExpectMatchesReference("safe_area_tall");
  Resize(520, 240);
  ExpectMatchesReference("safe_area_wide");
}

TEST_F(RenderTest, LitMeshWithEmission) {
  MeshScene(Root());
  RunFrames(2);
  ExpectMatchesReference("lit_mesh_emission");
  // The two cubes are the scene's only mesh renderers, so this checks that both were drawn.
  EXPECT_EQ(Window().Renderer().LastFrame().meshes, 2);
}

// A full-screen opaque panel (a card's backdrop over the wheel) hides what was drawn before it:
// the world and the panels under it are not drawn at all, and the picture is the one of the
// panel and what lies over it alone. A see-through or rounded panel hides nothing.
TEST_F(RenderTest, WhatAFullScreenOpaquePanelCoversIsNotDrawn) {
  Node& under = Root().AddUiChild("Under");
  ui::Stretch(under);
  MeshScene(under);
  Node& over = Root().AddUiChild("Over");
  ui::Stretch(over);
  ui::Background(over);
  ui::AddLabel(over, "Title", "over the wheel", Anchor::Center, {0, 0}, {800, 200},
               ui::HeadingText());
  RunFrames(2);
  const std::vector<uint8_t> covered = Picture();
  EXPECT_EQ(Window().Renderer().LastFrame().meshes, 0);
  const int coveredDraws = Window().Renderer().LastFrame().drawCalls;
  under.SetActive(false);
  RunFrames(2);
  const PictureDifference d = Compare(covered, Picture(), kWidth, kHeight);
  EXPECT_EQ(d.differentFraction, 0) << d.differentFraction * 100 << " % of pixels differ";
  EXPECT_EQ(Window().Renderer().LastFrame().drawCalls, coveredDraws);
  under.SetActive(true);
  over.Find("Background")->GetComponent<engine::Panel>()->color.a = 0.9f;
  RunFrames(2);
  Picture();
  EXPECT_EQ(Window().Renderer().LastFrame().meshes, 2);
}

// The world multisampled on its own: the meshes' edges are smoothed (the picture differs from
// the plain one along them) and the rest of the frame is as it was.
TEST_F(RenderTest, AMultisampledWorldSmoothsTheMeshEdgesAlone) {
  MeshScene(Root());
  RunFrames(2);
  const std::vector<uint8_t> plain = Picture();
  Window().Renderer().SetWorldSamples(4);
  RunFrames(2);
  ExpectMatchesReference("lit_mesh_emission_multisampled");
  const PictureDifference d = Compare(Picture(), plain, kWidth, kHeight);
  EXPECT_GT(d.differentFraction, 0.001);
  EXPECT_LT(d.differentFraction, 0.02);
}

// Copies of one mesh go in one draw, and look as they do drawn one by one.
TEST_F(RenderTest, CopiesOfOneMeshDrawInOneCallAndLookAsEachDrawnAlone) {
  Node& separate = Root().AddUiChild("Separate");
  Node& shared = Root().AddUiChild("Shared");
  ConfettiScene(separate, false);
  ConfettiScene(shared, true);
  shared.SetActive(false);
  RunFrames(2);
  const std::vector<uint8_t> alone = Picture();
  const int drawsAlone = Window().Renderer().LastFrame().drawCalls;
  separate.SetActive(false);
  shared.SetActive(true);
  RunFrames(2);
  const std::vector<uint8_t> together = Picture();
  const int drawsTogether = Window().Renderer().LastFrame().drawCalls;
  EXPECT_EQ(Window().Renderer().LastFrame().meshes, 30);
  EXPECT_EQ(drawsAlone - drawsTogether, 29) << drawsAlone << " " << drawsTogether;
  PictureDifference d = Compare(together, alone, kWidth, kHeight);
  EXPECT_LT(d.differentFraction, 0.0005)
      << d.differentFraction * 100 << " % of pixels differ, mean " << d.meanDifference;
  EXPECT_LT(d.meanDifference, 0.05);
}

TEST_F(RenderTest, ClippedScrollView) {
  ScrollScene(Root());
  RunFrames(2);
  ExpectMatchesReference("clipped_scroll_view");
}

// A renderer's first frames draw everything with one all-in-one program; what they show must
// be what the quick programs show later.
TEST_F(RenderTest, TheFirstFrameLooksLikeEveryFrameAfterIt) {
  ui::fonts::Register();
  PanelScene(Root(), 0.35f);
  // Takes the window's own renderer past its first frames before the later picture is captured.
  RunFrames(4);
  std::vector<uint8_t> later = Picture();
  renderer::SceneRenderer fresh;
  ASSERT_TRUE(fresh.Ready());
  fresh.SetOffscreenSize(kWidth, kHeight);
  // The fresh renderer gets the same nodes and the same fit as the window, so a difference comes
  // from the renderer and not from the scene.
  std::vector<engine::Node*> roots = Window().Roots();
  renderer::FrameInputs frame;
  frame.roots = roots;
  frame.fit = Window().Fit();
  frame.clearColor = ui::palette::kNightBottom;
  fresh.Render(frame);
  std::vector<uint8_t> first = fresh.ReadPixels(kWidth, kHeight);
  // The same alpha treatment as in Picture(), which these pixels did not pass through.
  for (size_t i = 3; i < first.size(); i += 4) first[i] = 255;
  PictureDifference d = Compare(first, later, kWidth, kHeight);
  EXPECT_TRUE(d.WithinTolerance())
      << d.differentFraction * 100 << " % of pixels differ, mean " << d.meanDifference;
  // Stricter than the usual tolerance: fewer than 115.2 pixels, so at most 115, may differ instead
  // of 460.
  EXPECT_LT(d.differentFraction, 0.0005);
}

// A renderer made after the GL context was thrown away and made anew draws a picture the
// renderer before it had uploaded as it was: the picture's slot names the old renderer's texture,
// which is no texture (or another one) in the new context.
TEST_F(RenderTest, ARendererInANewContextTakesNoTextureOfTheOldOne) {
  ResourcesScene(Root());
  RunFrames(2);
  std::vector<engine::Node*> roots = Window().Roots();
  auto draw = [&](renderer::SceneRenderer& r) {
    r.SetOffscreenSize(kWidth, kHeight);
    renderer::FrameInputs frame;
    frame.roots = roots;
    frame.fit = Window().Fit();
    frame.clearColor = ui::palette::kNightBottom;
    for (int i = 0; i < 5; ++i) r.Render(frame);  // the quick programs take over
    std::vector<uint8_t> pixels = r.ReadPixels(kWidth, kHeight);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
  };
  std::vector<uint8_t> before;
  {
    renderer::SceneRenderer first;
    before = draw(first);
  }
  Window().Renderer().ContextLost();
  ASSERT_TRUE(Window().GetWindow().RecreateContext()) << Window().GetWindow().Error();
  Window().Renderer().ContextRestored();
  renderer::SceneRenderer second;
  const PictureDifference d = Compare(draw(second), before, kWidth, kHeight);
  EXPECT_TRUE(d.WithinTolerance())
      << d.differentFraction * 100 << " % of pixels differ, mean " << d.meanDifference;
}

// The context lost under the window's renderer (as a phone's browser loses a canvas's) and made
// anew: told of both, the renderer makes its programs, buffers, textures and glyphs again and
// draws the same picture; frames while it is lost draw nothing and break nothing.
TEST_F(RenderTest, AfterTheContextIsLostAndMadeAnewTheSamePictureDraws) {
  ResourcesScene(Root());
  RunFrames(5);
  const std::vector<uint8_t> before = Picture();
  renderer::SceneRenderer& r = Window().Renderer();
  r.ContextLost();
  ASSERT_TRUE(Window().GetWindow().RecreateContext()) << Window().GetWindow().Error();
  RunFrames(1);
  EXPECT_EQ(r.LastFrame().drawCalls, 0);
  r.ContextRestored();
  RunFrames(5);
  const PictureDifference d = Compare(Picture(), before, kWidth, kHeight);
  EXPECT_TRUE(d.WithinTolerance())
      << d.differentFraction * 100 << " % of pixels differ, mean " << d.meanDifference;
  EXPECT_EQ(r.LastFrame().meshes, 2);
}

// Each planted fault changes the picture in a way a player would see; the comparison with the
// reference must refuse every one.
TEST_F(RenderTest, PlantedFaultsAreCaught) {
  if (std::getenv("QUILLORA_UPDATE_REFERENCES")) GTEST_SKIP() << "references being written";
  struct Fault {
    const char* name;
    const char* reference;
    std::function<void(Node&)> build;
  };
  // Each entry rebuilds a reference scene with one argument changed from its default, such as a
  // fill of 0.6 for 0.7 or a scroll position of 0.62 for 0.5.
  const Fault faults[] = {
      {"card without its shadow", "panel_shadow_radial",
       [](Node& r) { PanelScene(r, 0.7f, false); }},
      {"timer ring filled to 60 % instead of 70 %", "panel_shadow_radial",
       [](Node& r) { PanelScene(r, 0.6f); }},
      {"glow switched off", "lit_mesh_emission", [](Node& r) { MeshScene(r, false); }},
      {"list scrolled one row further", "clipped_scroll_view",
       [](Node& r) { ScrollScene(r, 0.62f); }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // All faults share one screen, so the previous scene is removed first. The loop can end only
    // because Destroy lowers ChildCount() at once.
    Node& root = Root();
    while (root.ChildCount() > 0) root.Child(root.ChildCount() - 1).Destroy();
    engine::FlushDestroyedNodes();
    fault.build(root);
    // As many frames as the reference tests run, so that the planted fault is the only difference.
    RunFrames(2);
    std::vector<uint8_t> reference = Reference(fault.reference);
    // Without this check a missing picture would pass for a caught fault: Compare returns sameSize
    // false for an empty buffer, and that is never within tolerance.
    ASSERT_FALSE(reference.empty());
    PictureDifference d = Compare(Picture(), reference, kWidth, kHeight);
    // Printed for caught faults too, which shows how far each one lies beyond the tolerance.
    std::printf("planted fault \"%s\": %.2f %% of pixels differ, mean difference %.2f\n",
                fault.name, d.differentFraction * 100, d.meanDifference);
    EXPECT_FALSE(d.WithinTolerance())
        << "not caught: " << d.differentFraction * 100 << " % differ, mean " << d.meanDifference;
  }
}

}  // namespace
}  // namespace quillora::testing
