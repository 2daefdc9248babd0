/*
 * Turns the texts of the client's settings into the options of a receive window, reading one flag
 * as a number and the other by exact comparison.
 */
#include "client/transfer/core/receiveroptions.h"

ReceiverOptions ReceiverOptions::fromSettingTexts(const QString &autoAccept, const QString &autoOverwrite,
                                                  const QString &fileSaveDirectory)
{
    ReceiverOptions options;
    options.autoAccept = leadingNumber(autoAccept) != 0.0;
    options.autoOverwrite = autoOverwrite == QStringLiteral("1");
    options.saveFolder = fileSaveDirectory;
    return options;
}

double ReceiverOptions::leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // isDigit() also takes digits of other scripts; the 0x80 bound leaves only 0 to 9.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80)
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80)
            ++i;
    }
    bool ok = false;
    // "1x" is cut to "1" and gives 1.0; a lone "-" fails to convert and gives 0.
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}
