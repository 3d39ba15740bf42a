#include "dates/reader/ReaderModules.h"

#include "dates/ContentReaders.h"

#include <QString>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace Dates {

namespace {

// One module, loaded at most once; a failed load is not tried again.
struct Module {
    explicit Module(const char *name)
        : file(name)
    {
    }
    const char *file;
    bool tried = false;
    ContentReader read = nullptr;
    QString failure;
};

// The folder of the running program, as the kernel knows it (never argv[0],
// never the current folder, never a search path), with a final slash.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    std::string s(path, std::size_t(n));
    const std::size_t slash = s.rfind('/');
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

ContentReader load(Module &m)
{
    if (m.tried)
        return m.read;
    m.tried = true;
    const std::string folder = ownFolder();
    if (folder.empty()) {
        m.failure = QStringLiteral("the reader's own folder is unknown");
        return nullptr;
    }
    const std::string path = folder + m.file;
    // Loaded whole and kept to itself: its symbols are not offered to the
    // modules loaded after it.
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = ::dlerror();
        m.failure = QString::fromLocal8Bit(why ? why : path.c_str());
        return nullptr;
    }
    const auto entry = reinterpret_cast<ReaderModuleEntry>(::dlsym(handle, ReaderModuleSymbol));
    m.read = entry ? entry(ReaderModuleInterface) : nullptr;
    if (!m.read)
        m.failure = QString::fromStdString(path) + QStringLiteral(": from another build of the program");
    return m.read;
}

Answer throughModule(Module &m, const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    if (const ContentReader read = load(m))
        return read(data, size, zone);
    return Answer::Failure(QStringLiteral("the reader for this kind of file could not be loaded: ") + m.failure, ENOEXEC);
}

} // namespace

Answer ReadWithModules(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    static Module heif("stampwright-dates-heif.so");
    static Module media("stampwright-dates-media.so");
    static Module pdf("stampwright-dates-pdf.so");
    switch (KindOf(data, size)) {
    case Kind::Exif: return ReadExif(data, size, zone);
    case Kind::Office: return ReadOffice(data, size, zone);
    case Kind::Heif: return throughModule(heif, data, size, zone);
    case Kind::Media: return throughModule(media, data, size, zone);
    case Kind::Pdf: return throughModule(pdf, data, size, zone);
    case Kind::Unknown: break;
    }
    return NotAKnownKind();
}

} // namespace Dates
