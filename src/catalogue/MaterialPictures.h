#pragma once

#include <QByteArray>
#include <QString>

#include "core/Guid.h"

namespace tavrix::catalogue {

// The picture of a material: the JPEG file TImage/{GUID}/im0.jpeg in the program
// home. On disk its first byte is replaced by a marker so that the file is not taken
// for a picture outside the program; reading gives the JPEG back with 0xFF restored,
// in memory only.
class MaterialPictures {
public:
    // `imageDir` is the program home's TImage folder.
    explicit MaterialPictures(QString imageDir) : m_dir(std::move(imageDir)) {}

    static constexpr char kMarker = 0x54;  // any value but 0xFF, the same everywhere

    QString folderOf(const Guid& material) const;
    QString fileOf(const Guid& material) const;
    bool has(const Guid& material) const;

    // The stored JPEG with its first byte restored; empty when there is none.
    QByteArray read(const Guid& material) const;
    // Stores JPEG bytes as the material's picture (creating its folder) with the marker
    // byte; written to a temporary file and renamed into place. False when the folder
    // or file cannot be written or the bytes are not a JPEG.
    bool write(const Guid& material, const QByteArray& jpeg) const;

private:
    QString m_dir;
};

}  // namespace tavrix::catalogue
