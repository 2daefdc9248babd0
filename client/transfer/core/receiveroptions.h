#pragma once

#include "client/transfer/core/saverules.h"

#include <QString>

// What a receive window takes from the client's settings when it opens.
struct ReceiverOptions
{
    bool autoAccept = false;    // accept an offer without asking
    bool autoOverwrite = false; // replace an existing file without asking
    QString saveFolder;         // where received files are stored
    OwnFiles ownFiles;          // what no received file may replace
    // Where files go when saveFolder is the program's own folder, where they
    // never go.
    QString fallbackFolder;

    // From the settings' texts: AutoAccept counts when its value read as a
    // number is not 0 ("2", " 1", "0.5" and "1x" all count; "", "0", "abc"
    // do not); AutoOverwrite only when it is exactly "1".
    static ReceiverOptions fromSettingTexts(const QString &autoAccept, const QString &autoOverwrite,
                                            const QString &fileSaveDirectory);

    // The leading number of a text, as a setting read as a number sees it:
    // blanks skipped, then an optional sign, digits and a fraction; whatever
    // follows is ignored, and a text without a number reads as 0.
    static double leadingNumber(const QString &text);
};
