#pragma once

class QDialog;
class QLabel;
class QWidget;

// The one look of the small modal windows of both programs: a fixed border,
// a caption with a close box but no minimise or maximise button, no task bar
// entry of its own, and a place in the middle of the window that opened it.
namespace DialogStyle {

// Sets the window flags and fixes the size to what the layout needs. Call it
// once the dialog's layout is complete.
void makeFixed(QDialog &dialog);

// A label drawn in bold, for the headings and the bold lines of the dialogs.
void makeBold(QLabel &label);

} // namespace DialogStyle
