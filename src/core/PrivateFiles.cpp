#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrix {

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// lstat of a path: a symlink is reported as such, never as what it points at.
bool ownStat(const QString& path, struct stat& st) {
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::geteuid();
}

const QString kRuntimePrefix = QStringLiteral("tavrix-runtime-");

}  // namespace

bool createPrivateFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) return info.isDir();
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent)) return false;
    return QDir().mkdir(info.absoluteFilePath(), kOwnerOnlyFolder) || QFileInfo(path).isDir();
}

void makePrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    struct stat st {};
    if (!ownStat(path, st) || !S_ISREG(st.st_mode) || (st.st_mode & 0077) == 0) return;
    // O_NOFOLLOW: if the path was swapped for a symlink meanwhile, nothing changes.
    const int existing = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (existing < 0) return;
    ::fchmod(existing, 0600);
    ::close(existing);
}

bool isWritableLocation(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    if (::access(folder.constData(), W_OK) != 0) return false;
    if (::access(name.constData(), F_OK) != 0) return true;  // created in a writable folder
    if (::access(name.constData(), W_OK) != 0) return false;
    // A read-only mount refuses writes even to the superuser, whom access() lets through.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

QString privateRuntimeFolder() {
    const QString platform = QStringLiteral("/run/user/") + QString::number(::geteuid());
    struct stat st {};
    if (ownStat(platform, st) && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700) return platform;
    // mkdtemp makes a new folder of mode 0700 with a name nobody could have planted.
    QByteArray templ = QFile::encodeName(QDir::tempPath() + u'/' + kRuntimePrefix) + "XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) return {};
    return QFile::decodeName(templ);
}

void removeRuntimeFolder(const QString& folder) {
    if (!QFileInfo(folder).fileName().startsWith(kRuntimePrefix)) return;  // the platform's: keep
    QDir(folder).removeRecursively();
}

}  // namespace tavrix
