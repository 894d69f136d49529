/*
 * Maps a material key to its picture file under the image folder and moves bytes between disk and
 * caller. The first JPEG byte is swapped for kMarker on write and set back to 0xFF on read.
 */
#include "catalogue/MaterialPictures.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tavrix::catalogue {

QString MaterialPictures::folderOf(const Guid& material) const {
    // The key is checked text ("{XXXXXXXX-...}"), so it is a safe folder name.
    return QDir(m_dir).filePath(material.text());
}

QString MaterialPictures::fileOf(const Guid& material) const {
    return QDir(folderOf(material)).filePath(QStringLiteral("im0.jpeg"));
}

bool MaterialPictures::has(const Guid& material) const {
    return !material.isNone() && QFile::exists(fileOf(material));
}

QByteArray MaterialPictures::read(const Guid& material) const {
    if (material.isNone()) return {};
    QFile file(fileOf(material));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    // Only the first byte is put back; an empty file stays empty, which reads as no picture.
    if (!bytes.isEmpty()) bytes[0] = char(0xFF);
    return bytes;
}

bool MaterialPictures::write(const Guid& material, const QByteArray& jpeg) const {
    // Only bytes starting 0xFF 0xD8, and at least three long, are stored.
    if (material.isNone() || jpeg.size() < 3 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8)
        return false;
    if (!QDir().mkpath(folderOf(material))) return false;
    QByteArray stored = jpeg;
    stored[0] = kMarker;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write keeps the
    // old picture.
    QSaveFile file(fileOf(material));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(stored);
    return file.commit();
}

}  // namespace tavrix::catalogue
