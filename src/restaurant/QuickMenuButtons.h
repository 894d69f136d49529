#pragma once

#include "core/Guid.h"

#include <QList>
#include <QString>

namespace tavrix {
class Database;
}

namespace tavrix::restaurant {

// A quick-menu button (Food_Buttun_Table): puts its material on the bill with one click.
struct QuickButton {
    Guid guid;
    int group = 0;  // 1..15 the bill window's categories, -1 the invoice window's quick access
    int num = 0;
    QString name;     // BName, "B" followed by num
    QString caption;  // BCaption
    Guid material;
};

// The buttons of the quick menu, by group.
class QuickMenuButtons {
public:
    static constexpr int kQuickAccessGroup = -1;
    static constexpr int kCategories = 15;

    explicit QuickMenuButtons(Database& db) : m_db(db) {}

    static bool validGroup(int group) { return group == kQuickAccessGroup || (group >= 1 && group <= kCategories); }

    // The buttons of a group by number.
    QList<QuickButton> group(int group);
    // Every button by group and number.
    QList<QuickButton> all();
    // A new button of the group for the material (its caption: `caption`, or the
    // material's name when empty). Throws UserError "ادخل اسم المادة" without a material.
    QuickButton add(int group, const Guid& material, const QString& caption = {});
    // Deletes that one button; false when it was not there.
    bool remove(const Guid& button);

private:
    QList<QuickButton> read(const QString& where, const QVariantList& params);

    Database& m_db;
};

// "ادخل اسم المادة"
QString noMaterialText();
// "تم حذف الزر"
QString buttonDeletedText();

}  // namespace tavrix::restaurant
