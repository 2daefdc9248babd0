#pragma once

#include "fuzz/support/fuzzapp.h"
#include "fuzz/support/scratchfile.h"

#include <QFile>

// The check both settings readers share, for any file contents: the file is
// loaded, or it is corrupt and every field takes its default; never a
// crash. Whatever the record then holds is saved and loaded again
// unchanged, and the saved file is its owner's alone.
//
// `fieldsOf` gives a record's fields in file order, `fieldCount` how many a
// file holds.
template<typename Settings, typename FieldsOf>
void checkSettingsRoundTrip(const QByteArray &bytes, const QString &fileName, qsizetype fieldCount, FieldsOf fieldsOf)
{
    static const ScratchFolder *scratch = new ScratchFolder;
    const QString input = scratch->write(fileName, bytes);

    Settings settings;
    const typename Settings::LoadOutcome outcome = settings.load(input);
    FUZZ_CHECK(outcome != Settings::LoadOutcome::MissingUsedDefaults, bytes);
    if (outcome == Settings::LoadOutcome::CorruptUsedDefaults)
        FUZZ_CHECK(fieldsOf(settings) == fieldsOf(Settings()), bytes);
    FUZZ_CHECK(fieldsOf(settings).size() == fieldCount, bytes);

    const QString copy = scratch->path(QStringLiteral("saved.cfg"));
    FUZZ_CHECK(settings.save(copy).ok, bytes);
    FUZZ_CHECK(
        QFile::permissions(copy)
            == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
        bytes);
    Settings again;
    FUZZ_CHECK(again.load(copy) == Settings::LoadOutcome::Loaded, bytes);
    FUZZ_CHECK(fieldsOf(again) == fieldsOf(settings), bytes);
}
