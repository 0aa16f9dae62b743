// The steps of a party as a player takes them on the phone, shared by the browser test and the
// measuring script: each taps through the game's own buttons and waits for the screen it leads
// to, never for a fixed time.
'use strict';
const h = require('./harness.cjs');

const buttons = (s) => s.buttons.map((b) => b.name);

async function firstFrame(page, timeout = 90000) {
  return h.waitFor(page, () => window.quillora && window.quillora.stats.firstFrame,
    (v) => typeof v === 'number', { what: 'the first frame', timeout });
}

async function onboardingShown(page) {
  return h.waitScreen(page, (s) => buttons(s).includes('Friends'), 'the onboarding', 90000);
}

// The onboarding's group and survey pages, to its players page.
async function toPlayersPage(page) {
  await h.tap(page, 'Friends');
  await h.tap(page, 'Survey1Choice2');
  await h.tap(page, 'Survey2Choice1');
  await h.tap(page, 'Continue');
  return h.waitScreen(page, (s) => buttons(s).includes('AddPlayer'), 'the players page');
}

const keyboardFocused = () => document.activeElement === document.getElementById('keyboard');
const editing = () => ({
  focused: document.activeElement === document.getElementById('keyboard'),
  input: window.quillora.input(),
});

// Taps the node (a name field, or the button that adds one) and waits for the keyboard's field.
async function startTyping(page, node) {
  await h.tap(page, node);
  await h.waitFor(page, keyboardFocused, (v) => v === true, { what: `the keyboard after a tap on ${node}` });
}

async function typed(page, text) {
  return h.waitFor(page, editing, (v) => v.input && v.input.text === text, { what: `"${text}" in the game's input` });
}

async function endTyping(page) {
  await page.keyboard.press('Enter');
  return h.waitFor(page, editing, (v) => !v.focused && v.input === null, { what: 'the editing to end' });
}

// A text typed into the node's field (or the field its button adds) and committed.
async function typeInto(page, node, text) {
  await startTyping(page, node);
  await page.keyboard.type(text);
  await typed(page, text);
  await endTyping(page);
}

async function toPacks(page) {
  await h.tap(page, 'Play');
  return h.waitScreen(page, (s) => s.screen.startsWith('Level') && buttons(s).includes('Cat_1'), 'the packs');
}

async function toWheel(page, packs) {
  for (const pack of packs) await h.tap(page, pack);
  await h.tap(page, 'Play');
  return h.waitScreen(page, (s) => s.screen.startsWith('Game') && buttons(s).includes('SpinButton'), 'the wheel');
}

// A card is shown with Done, or, with a countdown, with its timer's buttons first.
const cardShown = (s) => buttons(s).includes('Done') || buttons(s).includes('PlayPause');

async function spinToCard(page) {
  await h.tap(page, 'SpinButton');
  return h.waitScreen(page, cardShown, 'the card', 90000);
}

// Done on the card (a timed card's countdown is skipped first): the wheel again, or the game
// over after the last card.
async function done(page) {
  const s = await h.waitScreen(page, cardShown, 'the card');
  if (!buttons(s).includes('Done')) {
    await h.tap(page, 'Skip');
    await h.waitScreen(page, (st) => buttons(st).includes('Done'), 'Done after the countdown');
  }
  await h.tap(page, 'Done');
  return h.waitScreen(page, (s) => /GameOver/.test(s.screen) ||
    (buttons(s).includes('SpinButton') && !buttons(s).includes('Done')), 'the wheel or the game over', 60000);
}

module.exports = {
  buttons, firstFrame, onboardingShown, toPlayersPage, keyboardFocused, editing, startTyping, typed,
  endTyping, typeInto, toPacks, toWheel, spinToCard, done,
};
