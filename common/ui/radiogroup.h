#pragma once

#include <QList>

class QAbstractButton;

// Makes a group of option buttons one Tab stop that the focus enters on the
// checked option (on the first while none is checked), as desktop users
// expect. Otherwise Tab lands on each option in turn, and a keyboard user
// looking for the checked one with the arrow keys changes the setting on
// the way. The arrow keys still move between the options.
void EnterGroupOnChecked(const QList<QAbstractButton *> &options);
