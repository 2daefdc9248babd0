#pragma once

class QAbstractItemView;

// Makes a screen reader say the current entry when the focus comes into a
// list, not only "list with 3 items": Qt tells of the list's own focus and
// of the entry's only when the current entry changes.
void TellCurrentEntryOnFocus(QAbstractItemView &list);
