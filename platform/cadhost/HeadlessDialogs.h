// Dialogs of a headless run: nobody is there to click, so the script answers them. When a
// module runs a dialog modally, the host prints the dialog's title and its controls with
// their ids, then reads lines of the script until a button ends the dialog:
//   "101=1"   ticks check box 101 ("=0" clears it); "112=text" sets the text of an edit
//   "3"       presses button 3
//   an empty line or Esc closes the dialog (Cancel).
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
