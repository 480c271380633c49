// questions.js: the game's questions in words. While the game asks on its screen, a box over the foot of the
// picture shows the question with a button an answer, each typing the keys the game takes for it, and a line for
// a name where the question takes one; the keys on the picture still work. A screen reader hears each question.
// Meanwhile the bar's own Yes and No (Enter and Esc, which in a menu pick the highlighted item) are out of sight.
import * as game from './game.js';
import { giveBackKeys } from './bar.js';
import { typeInto } from './keyboard.js';
import { nextAction } from './status.js';

const box = document.getElementById('question');
const words = document.getElementById('question-text');
const buttons = document.getElementById('question-answers');
const line = document.getElementById('question-line');
const said = document.getElementById('question-said');
const bar = document.getElementById('bar');
const resetLine = typeInto(line, '', ['Enter', 'Esc']);

let asked = null;   // the question up, or null

const sameQuestion = (a, b) => a.text === b.text && a.answers.length === b.answers.length &&
  a.answers.every((answer, i) => answer.label === b.answers[i].label);

// Types the keys of answer i of the question up; false when there is none.
function answer(i) {
  if (!asked || !asked.answers[i]) return false;
  nextAction();
  game.unlockAudio();
  asked.answers[i].keys.forEach(game.pressKey);
  return true;
}

function show(question) {
  const again = asked && sameQuestion(asked, question);
  asked = question;   // the keys of an answer move with the game's highlight
  if (again) return;
  words.textContent = question.text;
  buttons.replaceChildren(...question.answers.map((a, i) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = a.label;
    b.addEventListener('click', () => {
      if (answer(i)) giveBackKeys();
    });
    return b;
  }));
  line.hidden = !question.takesText;
  if (question.takesText) resetLine();
  box.hidden = false;
  bar.classList.add('asking');
  said.textContent = question.text;
}

// The keys go back to the picture from the box, and from the device keyboard's field after a name was typed.
function hide() {
  const typedName = asked && asked.takesText && document.activeElement.id === 'typing';
  const focusWasOurs = box.contains(document.activeElement) || typedName;
  asked = null;
  box.hidden = true;
  bar.classList.remove('asking');
  said.textContent = '';
  if (focusWasOurs) giveBackKeys();
}

game.on('ask', show);
game.on('asked', hide);
game.on('ended', hide);   // a run may end while it asks (the window closed, the game handed to another tab)
