#pragma once

#include <QList>
#include <QString>
#include <array>

#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// One material of the search by categories and materials, with its prices per unit.
struct MaterialPriceRow {
    QString category;
    QString material;
    std::array<double, 3> purchase{};       // price1..3
    std::array<double, 3> retail{};         // salp, salp2, salp3
    std::array<double, 3> halfWholesale{};  // priceH1..3
    Guid guid;
    QString number;
};

// Materials whose name contains `materialText` and whose category's name contains
// `categoryText` (anywhere, not only at the start), in the order of their numbers.
// Materials without a category are never listed.
QList<MaterialPriceRow> searchMaterialPrices(Database& db, const QString& categoryText,
                                             const QString& materialText);

}  // namespace catalogue
}  // namespace tavrix
