#pragma once

#include <QLineEdit>

// A box for a user's name: it takes no more characters than a name carries
// on the wire, and a typed space has no effect, since names have none.
class NameBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit NameBox(QWidget *parent = nullptr);
};
