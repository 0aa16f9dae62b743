#pragma once
// The game inside its browser page (web/shell.js is the page's side). The page hands the
// game what a phone's browser gives it and SDL's web backend does not: the on-screen
// keyboard's typing (a hidden field of the page, its edits and input-method compositions
// replayed into the focused text input), the back gesture (browser history, the same back as
// the desktop's Escape), the page being hidden (the game pauses and saves) and vibration. It
// also answers the page's questions: what is on screen and where its buttons are (for the
// browser tests), frame times and memory. Outside a browser build every call does nothing.

namespace quillora::app {

class GameWindow;

// Connects the page to the window (once it is open) and tells the page the game runs.
void AttachWebPage(GameWindow& window);
void DetachWebPage();

// After each frame: the first one takes the page's loading screen away; the field behind the
// on-screen keyboard follows the game's text input. When the screen is still (nothing moves,
// nothing is due), the browser stops calling frames until something happens: an event (a
// touch, a key, a resize), a call of the page, or the game's next timed step.
void WebPageAfterFrame(GameWindow& window);

// The fonts that are not in the preloaded assets (the ones the first screens need no glyph
// of: Noto Sans, the colour emoji) are fetched from the page's fonts/ folder once the first
// frame is on screen. Called before the first frame: until each arrives, its families draw
// with the fallbacks, and text laid out meanwhile lays out again when it is there.
void FetchLaterFonts();

// How much of the game's canvas the phone's on-screen keyboard covers, in the layout's units
// (the page measures it as the part of the canvas below the visible viewport).
float WebKeyboardHeight();

// A buzz of the phone, where the browser can (navigator.vibrate).
void WebVibrate(int milliseconds);

}  // namespace quillora::app
