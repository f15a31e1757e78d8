#pragma once
// The local panels' columns in the client's language and wide enough for what they show. Qt's
// file model writes sizes and times in the desktop's locale and its folder type from a catalogue
// that has no Chinese for it, so under an English desktop they stood in English among Chinese.
class QFileDialog;

namespace RZPickerTexts {

// Before the dialog is shown: its views then read the client's texts.
void Apply(QFileDialog& dialog);

}  // namespace RZPickerTexts
