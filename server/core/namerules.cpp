#include "server/core/namerules.h"

#include "common/net/protocol.h"

#include <algorithm>

namespace {

// Shows as something other than what it is, or as nothing at all.
bool misleads(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control: // C0, DEL and C1, the undefined code page bytes among them
    case QChar::Other_Format:  // the soft hyphen
        return true;
    default: return c.isSpace(); // the blank and the no-break space
    }
}

} // namespace

namespace NameRules {

bool passesForSomeoneElse(const QString &name)
{
    const auto is = [&name](const QString &reserved) { return name.compare(reserved, Qt::CaseInsensitive) == 0; };
    if (is(Wire::ServerName) || is(Wire::ConnectingName) || is(Wire::ConnectingName.left(Wire::MaxNameLength)))
        return true;
    return std::any_of(name.cbegin(), name.cend(), misleads);
}

} // namespace NameRules
