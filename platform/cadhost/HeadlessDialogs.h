// Dialogs of a headless run: nobody is there to click, so the script answers them. When a
// module runs a dialog modally, the host prints the dialog's title and its controls with
// their ids, then reads lines of the script until a button ends the dialog:
//   "101=1"   ticks check box 101 ("=0" clears it); "112=text" sets the text of an edit
//   "6001=v"  gives value v to a ui::ScriptableControl (a tree selects the item at a path
//             of texts, a tab control shows a tab); its description is printed indented
//             under its id
//   "3"       presses button 3
//   an empty line or Esc closes the dialog (Cancel).
// Controls the dialog hides are neither printed nor usable; disabled ones are printed and
// not usable. Between two lines the messages the dialog posted to itself run, as the event
// loop runs them between a person's clicks; after a button or a scriptable control took a
// line and the dialog stays open, it is printed again when it looks different.
// A line that no control takes (no such shown and enabled control, not a button, a value
// the control refuses) is printed with the reason and reported as a refused answer
// (host::Editor::onRefusal): a strict script run (cadhost --script) cancels the dialog at
// once and stops naming that line; without a strict runner the next line is read. A value
// is refused where a person would see it refused: a ui::CheckedInput edit that judges the
// text set or typed into it wrong, and an error balloon shown while the line acts (an edit
// or the dialog refusing a typed value or a button press), whose title and text say why.
// The dialogs around one that failed a strict run take no further line: they end as closed
// without a choice. When the script has no line left for the dialog, a strict run is told
// (host::Editor::onUnanswered) and the dialog ends as one closed without a choice, its own
// closing steps not run; without a strict runner the prompt's NoScriptedAnswer goes on.
#pragma once

namespace host {
class Host;
}

namespace cadhost {

// Installs the script driver for modal dialogs for its lifetime.
class HeadlessDialogs {
public:
    explicit HeadlessDialogs(host::Host& host);
    ~HeadlessDialogs();
    HeadlessDialogs(const HeadlessDialogs&) = delete;
    HeadlessDialogs& operator=(const HeadlessDialogs&) = delete;
};

} // namespace cadhost
