/*
 * Builds the node tree of the loading screen in one pass and hands back the parts that change
 * later. LoadingManager's constructor calls it once, connects the buttons, and from then on only
 * switches nodes on or off and moves the bar's width. The two message panels share one helper that
 * returns them hidden, and their buttons are then added to the card inside. Texts are looked up
 * while building, so they keep the language in force at that moment.
 */
#include "startup/loader_layout.h"

#include "engine/scene/button.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "storage/text_lookup.h"
#include "ui/kit.h"

namespace quillora {
namespace {
using engine::Node;
using ui::Anchor;
namespace pal = ui::palette;

// A panel over a dimmed screen: an icon in a disc, a title, a text, and room for buttons.
Node& Panel(Node& root, const char* name, const char* icon, const engine::Color& accent,
            const std::string& title, const std::string& text) {
  Node& layer = root.AddUiChild(name);
  ui::Stretch(layer);
  // The dim layer covers the whole parent and is a touch target itself, unlike the disc below,
  // which is only decoration.
  layer.AddComponent<engine::Panel>(pal::kDim, 0).raycastTarget = true;
  Node& card = ui::AddPanel(layer, "Card", Anchor::Center, {0, 0}, {900, 1060}, ui::SurfaceLook());
  ui::PanelLook disc = ui::AccentLook(accent);
  disc.radius = 90;
  disc.catchesTouches = false;
  Node& circle = ui::AddPanel(card, "Disc", Anchor::Top, {0, -80}, {180, 180}, disc);
  ui::AddIcon(circle, "Icon", icon, Anchor::Center, {0, 0}, 100, pal::kInk);
  ui::TextLook heading = ui::HeadingText();
  heading.autoSize = true;
  ui::AddLabel(card, "Title", title, Anchor::Top, {0, -300}, {800, 110}, heading);
  ui::TextLook body = ui::BodyText();
  body.color = pal::kTextMuted;
  body.vertical = engine::VerticalAlignment::Top;
  body.autoSize = true;
  ui::AddLabel(card, "Text", text, Anchor::Top, {0, -430}, {780, 220}, body);
  // Stays hidden until LoadingManager::Run activates it and fades it in.
  layer.SetActive(false);
  return layer;
}

}  // namespace

LoaderViews BuildLoaderLayout(engine::Node& root) {
  LoaderViews v;
  ui::Background(root);

  // The name of the game with a spark above it and the tag line below.
  ui::AddIcon(root, "Spark", ui::icons::kCelebration, Anchor::Center, {0, 430}, 220, pal::kGold);
  ui::TextLook logo = ui::TitleText();
  logo.size = 180;
  ui::AddLabel(root, "Logo", "Quillora", Anchor::Center, {0, 190}, {1000, 240}, logo);
  ui::TextLook tag = ui::BodyText();
  tag.color = pal::kTextMuted;
  ui::AddLabel(root, "Tagline", TextLookup::GetText("OnBoarding/Welcome/Text"), Anchor::Center,
               {0, 40}, {900, 130}, tag);

  Node& progress = root.AddUiChild("Progress");
  ui::Stretch(progress);
  // The bar and the busy label both hang under this node, so hiding it clears the two together
  // when a message panel takes over.
  v.fatalErrorToHide = progress.Ref();
  // LoadingManager turns a fraction into a width with this number and back again: a target of 0.15
  // gives 0.15 x 720 = 108 units.
  v.progressWidth = 720;
  v.progressTrack = engine::RefTo(
      &ui::AddProgressBar(progress, "Bar", Anchor::Bottom, {0, 380},
                          {v.progressWidth, ui::metrics::kProgressHeight}, pal::kAccent));
  v.progressFill = engine::RefTo(v.progressTrack->Find("Fill"));
  v.progressFill->SetActive(true);
  // Progress() reads the fill's width, so zero here makes it report 0 until the first tween moves
  // it.
  v.progressFill->SetWidth(0);
  ui::TextLook loading = ui::CaptionText();
  loading.color = pal::kTextMuted;
  v.objLoading =
      engine::RefTo(&ui::AddLabel(progress, "Loading", TextLookup::GetText("Loader/Loading"),
                                  Anchor::Bottom, {0, 290}, {760, 70}, loading)
                         .GetNode());
  // Run shows the label just before it asks for the catalogue.
  v.objLoading->SetActive(false);

  v.fatalError = engine::RefTo(&Panel(root, "FatalError", ui::icons::kOffline, pal::kDanger,
                                      TextLookup::GetText("Loader/Error title"),
                                      TextLookup::GetText("Loader/Error text")));
  // The name must match the one Panel gives its card, since the result is dereferenced at once.
  Node& fatalCard = *v.fatalError.Get()->Find("Card");
  // The constructor of LoadingManager adds listeners through the button pointers without a null
  // check, so all three must be set here.
  v.btnRetry =
      ui::AddPrimaryButton(fatalCard, "Retry", TextLookup::GetText("Loader/Retry"), Anchor::Bottom,
                           {0, 230}, {720, 150}, pal::kAccent, ui::icons::kRefresh)
          .GetComponent<engine::Button>();
  v.btnContactUs =
      ui::AddSecondaryButton(fatalCard, "ContactUs", TextLookup::GetText("Loader/Contact"),
                             Anchor::Bottom, {0, 60}, {720, 140}, ui::icons::kMail)
          .GetComponent<engine::Button>();

  v.objForceUpdate = engine::RefTo(&Panel(root, "ForceUpdate", ui::icons::kDownload, pal::kGold,
                                          TextLookup::GetText("Loader/Update title"),
                                          TextLookup::GetText("Loader/Update text")));
  v.btnUpdate = ui::AddPrimaryButton(*v.objForceUpdate.Get()->Find("Card"), "Update",
                                     TextLookup::GetText("Loader/Update"), Anchor::Bottom, {0, 90},
                                     {720, 160}, pal::kAccent, ui::icons::kDownload)
                    .GetComponent<engine::Button>();

  // An empty, stretched holder: ShowOnBoarding builds the chosen view under it and later destroys
  // that view, not the holder.
  v.onboardingParent = root.AddUiChild("Onboarding").Ref();
  ui::Stretch(*v.onboardingParent.Get());
  return v;
}

}  // namespace quillora
