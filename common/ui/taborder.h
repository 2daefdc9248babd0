#pragma once

#include <QList>

class QWidget;

// Puts widgets of one window into the Tab chain in the reading order given:
// each hands the focus on to the next. Widgets that are hidden or take no
// focus are skipped by Tab as usual, so one chain may hold controls that
// take turns in one place.
void SetTabChain(const QList<QWidget *> &widgets);
