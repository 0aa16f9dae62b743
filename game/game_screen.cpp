/*
 * Wires the game screen together. The constructor builds the node tree first, hands each component
 * its nodes, assets and sibling pointers, and creates the GameManager last, over all of them. The
 * components point straight at one another's members, so they are only good while this screen
 * lives. Open then starts the game, and the destructor takes the manager down before the parts it
 * uses.
 */
#include "game/game_screen.h"

#include "engine/screens/back_action.h"
#include "engine/screens/screen_manager.h"
#include "game/game_result.h"
#include "game/layout/layout_kit.h"
#include "ui/icons.h"

namespace quillora {

GameScreen::GameScreen() : _layout(BuildGameScreenLayout(Root())) {
  // An event manager that already exists is kept and _events stays null; the screen makes and owns
  // one only when there is none.
  if (!EventManager::Instance()) _events = std::make_unique<EventManager>();
  // Back is the back button, while it is shown: a spin and the card that follows keep it
  // hidden, and the back key waits with it.
  if (engine::Node* back = _layout.backButton.Get()) engine::BackAction::Press(Root(), *back);

  _banners.parent = _layout.banners;
  _banners.tipTemplate = _layout.tipBannerTemplate;
  _banners.likeTemplate = _layout.likeBannerTemplate;
  _banners.dislikeTemplate = _layout.dislikeBannerTemplate;
  // The card is looked up at each call, so no pointer to an old card is held. No card counts as
  // not full screen.
  _banners.isFullScreen = [] {
    GameResult* card = GameResult::Instance();
    return card && card->IsFullScreen();
  };

  _endings.effects = GameEndingEffects();
  _endings.parent = _layout.effects;

  if (engine::Node* speed = _layout.speedButton.Get()) {
    // A part missing from the button gives an empty reference instead of a null dereference here.
    auto ref = [speed](std::string_view name) {
      engine::Node* part = speed->Find(name);
      return part ? part->Ref() : engine::NodeRef();
    };
    _speed.fastForwardText = ref("Text");
    _speed.fastForwardDisplayText = ref("DisplayText");
    _speed.background = ref("Background");
    _speed.playIcon = ref("Icon");
  }
  _speed.NormalSpeedColor = layout::palette::kSky;
  _speed.FastForwardSpeedColor = layout::palette::kAccent;
  _speed.normalPlaySprite = ui::icons::kPlay;
  _speed.fastForwardPlaySprite = ui::icons::kFastForward;

  _wheel.objects = _layout.wheel;
  _wheel.confettiMaterials = _layout.confetti;
  _wheel.fastForward = &_speed;

  const WheelAssets& w = _layout.wheel;
  _builder.parent = w.wheelPieces;
  _builder.child7 = w.child7;
  _builder.child8 = w.child8;
  _builder.child10 = w.child10;
  _builder.child11 = w.child11;
  _builder.child12 = w.child12;
  _builder.SevenPiecesMaterials = w.SevenPiecesMaterials;
  _builder.EightPiecesMaterials = w.EightPiecesMaterials;
  _builder.TenPiecesMaterials = w.TenPiecesMaterials;
  _builder.ElevenPiecesMaterials = w.ElevenPiecesMaterials;
  _builder.TwelvePiecesMaterials = w.TwelvePiecesMaterials;
  _builder.controller = &_wheel;

  GameManager::Parts parts;
  parts.layout = &_layout;
  parts.builder = &_builder;
  parts.wheel = &_wheel;
  parts.speed = &_speed;
  parts.skip = &_skip;
  parts.endings = &_endings;
  parts.selector = &_selector;
  parts.banners = &_banners;
  parts.orientation = &_orientation;
  // The overlay is opened only if its name is registered. False means it was unknown or did not
  // open.
  parts.openOverlay = [](std::string_view name) {
    auto& screens = engine::ScreenManager::Current();
    return screens.IsOverlayRegistered(name) && screens.OpenOverlay(name) != nullptr;
  };
  _game = std::make_unique<GameManager>(std::move(parts));

  // Both callbacks hold the bare pointer, so they can be set only once the manager exists and must
  // not run after _game is reset.
  GameManager* game = _game.get();
  _wheel.prepareNext = [game] { game->PrepareNext(); };
  _wheel.fastForwardEnabled = [game] { return game->GameplaySettings.FastForwardEnable; };
}

GameScreen::~GameScreen() {
  // OnDestroy runs while the manager and all its parts are still whole.
  _game->OnDestroy();
  _game.reset();
}

void GameScreen::Open() {
  engine::Node* labels = _layout.wheelLabels.Get();
  engine::Node* world = _layout.world.Get();
  engine::Node* wheel = _layout.wheel.wheel.Get();
  // If one of the three nodes is gone the labels stay unattached, but the game still opens.
  if (labels && world && wheel) _labels.Attach(*labels, *world, *wheel);
  _game->Open();
  _labels.Follow(_builder.transforms, _builder.playerNames);
}

void RegisterGameScreen(engine::ScreenManager& screens) {
  screens.Register(GameScreen::kName, [] { return std::make_unique<GameScreen>(); });
}

}  // namespace quillora
