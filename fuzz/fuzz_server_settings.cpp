// The server's settings reader on arbitrary file contents.
//
// The file is loaded, or it is corrupt and every field takes its default;
// never a crash. Whatever the record then holds is saved and loaded again
// unchanged, and the saved file is its owner's alone.

#include "fuzzapp.h"
#include "scratchfile.h"

#include "serversettings.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

const ScratchFolder &scratch()
{
    static const ScratchFolder *folder = new ScratchFolder;
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzApp::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString input = scratch().write(QStringLiteral("servcfg.cfg"), bytes);

    ServerSettings settings;
    const ServerSettings::LoadOutcome outcome = settings.load(input);
    FUZZ_CHECK(outcome != ServerSettings::LoadOutcome::MissingUsedDefaults, bytes);
    if (outcome == ServerSettings::LoadOutcome::CorruptUsedDefaults)
        FUZZ_CHECK(settings.toFields() == ServerSettings().toFields(), bytes);
    FUZZ_CHECK(settings.toFields().size() == ServerSettings::kFieldCount, bytes);

    const QString copy = scratch().path(QStringLiteral("saved.cfg"));
    FUZZ_CHECK(settings.save(copy).ok, bytes);
    FUZZ_CHECK(QFile::permissions(copy) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadUser | QFileDevice::WriteUser),
               bytes);
    ServerSettings again;
    FUZZ_CHECK(again.load(copy) == ServerSettings::LoadOutcome::Loaded, bytes);
    FUZZ_CHECK(again.toFields() == settings.toFields(), bytes);
    return 0;
}
