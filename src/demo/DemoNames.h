#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace tavrix::demo {

// A category of goods with the products a shop of that kind sells and how they are
// packed: the piece unit, the pack (with its size range) and the carton.
struct GoodsFamily {
    QString category;
    QString parent;  // the top-level category it sits under
    QStringList products;
    QString unit1, unit2;
    int packMin, packMax;    // pieces in a pack
    int priceMin, priceMax;  // purchase price of a piece, in local money
};

const QList<GoodsFamily>& goodsFamilies();
const QStringList& brands();
const QStringList& sizes();

// A believable Arabic name: a person (first and family name) or a company.
QString personName(QRandomGenerator& rng);
QString companyName(QRandomGenerator& rng);
QString address(QRandomGenerator& rng);
QString mobileNumber(QRandomGenerator& rng);

// An EAN-13 code with a valid check digit, from 12 given digits.
QString ean13(const QString& twelveDigits);

}  // namespace tavrix::demo
