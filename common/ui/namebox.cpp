/*
 * Sets up a line edit that owns its space-dropping filter as a child.
 */
#include "common/ui/namebox.h"

#include "common/net/protocol.h"
#include "common/ui/keypressfilter.h"

NameBox::NameBox(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(Wire::MaxNameLength);
    new KeyPressFilter(KeyPressFilter::Rule::DropSpaces, *this);
}
