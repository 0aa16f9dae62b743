#include "startup/loader_layout.h"

#include "engine/scene/image.h"
#include "engine/scene/text_label.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {
using engine::Node;

Node& Box(Node& parent, const char* name, glm::vec2 pos, glm::vec2 size, engine::Color color) {
  Node& node = parent.AddUiChild(name);
  node.SetAnchoredPosition(pos);
  node.SetSize(size);
  node.AddComponent<engine::Image>().color = color;
  return node;
}

Node& Label(Node& parent, const char* name, const std::string& text, glm::vec2 pos, glm::vec2 size,
            float fontSize) {
  Node& node = parent.AddUiChild(name);
  node.SetAnchoredPosition(pos);
  node.SetSize(size);
  auto& label = node.AddComponent<engine::Text>(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  return node;
}

engine::Button& ButtonBox(Node& parent, const char* name, const std::string& text, glm::vec2 pos,
                          engine::Color color) {
  Node& node = Box(parent, name, pos, {640, 150}, color);
  Label(node, "Text", text, {0, 0}, {600, 130}, 56);
  return node.AddComponent<engine::Button>();
}

// A centred panel with a title, a text and room for buttons below.
Node& Panel(Node& root, const char* name, const std::string& title, const std::string& text) {
  Node& panel = Box(root, name, {0, 0}, {920, 1000}, {0.16f, 0.09f, 0.27f, 0.97f});
  Label(panel, "Title", title, {0, 340}, {840, 140}, 72);
  Label(panel, "Text", text, {0, 140}, {800, 260}, 44).GetComponent<engine::Text>()->SetWrap(true);
  panel.SetActive(false);
  return panel;
}

}  // namespace

LoaderViews BuildLoaderLayout(engine::Node& root) {
  LoaderViews v;
  Box(root, "Background", {0, 0}, {1080, 1920}, {0.07f, 0.04f, 0.14f, 1});
  Label(root, "Title", "Quillora", {0, 420}, {900, 220}, 150);

  Node& progressGroup = root.AddUiChild("Progress");
  v.fatalErrorToHide = &progressGroup;
  v.progressWidth = 760;
  v.progressTrack =
      &Box(progressGroup, "Track", {0, -520}, {v.progressWidth, 36}, {1, 1, 1, 0.12f});
  // The fill grows from the track's left edge.
  Node& fill =
      Box(*v.progressTrack, "Fill", {-v.progressWidth / 2, 0}, {0, 36}, {1.0f, 0.42f, 0.62f, 1});
  fill.SetPivot({0, 0.5f});
  v.progressFill = &fill;
  v.objLoading = &Label(progressGroup, "Loading", TextLookup::GetText("Loader/Loading"), {0, -620},
                        {760, 90}, 44);
  v.objLoading->SetActive(false);

  v.fatalError = &Panel(root, "FatalError", TextLookup::GetText("Loader/Error title"),
                        TextLookup::GetText("Loader/Error text"));
  v.btnRetry = &ButtonBox(*v.fatalError, "Retry", TextLookup::GetText("Loader/Retry"), {0, -170},
                          {1.0f, 0.42f, 0.62f, 1});
  v.btnContactUs = &ButtonBox(*v.fatalError, "ContactUs", TextLookup::GetText("Loader/Contact"),
                              {0, -360}, {1, 1, 1, 0.14f});

  v.objForceUpdate = &Panel(root, "ForceUpdate", TextLookup::GetText("Loader/Update title"),
                            TextLookup::GetText("Loader/Update text"));
  v.btnUpdate = &ButtonBox(*v.objForceUpdate, "Update", TextLookup::GetText("Loader/Update"),
                           {0, -220}, {1.0f, 0.42f, 0.62f, 1});

  v.onboardingParent = &root.AddUiChild("Onboarding");
  v.onboardingParent->SetSize({1080, 1920});
  return v;
}

}  // namespace quillora
