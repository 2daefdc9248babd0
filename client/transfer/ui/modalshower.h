#pragma once

#include <functional>

class QDialog;

namespace ClientUi {

// Shows a dialog modally over the main window, with the main window's on-top
// state lifted while it is open, and gives the dialog's result. The side
// channels hand their windows one that calls ShowModalOverMain.
using ModalShower = std::function<int(QDialog &)>;

} // namespace ClientUi
