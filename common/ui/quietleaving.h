#pragma once

#include <QObject>

class QLineEdit;

// Leaving a field with Tab without a screen reader saying "Text unselected".
// Qt clears the selection of a line edit the focus leaves, and tells the
// reader so, which then says it on every Tab out of a pre-filled field. The
// selection is still cleared as Qt clears it, and the field Tab enters is
// selected whole as before, so typing replaces it; only the news of the
// clearing is kept from the reader, once, for the field being left.
class QuietLeaving : public QObject
{
    Q_OBJECT

public:
    // Watches `field` for as long as it lives; once is enough.
    static void watch(QLineEdit &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit QuietLeaving(QLineEdit &field);
};
