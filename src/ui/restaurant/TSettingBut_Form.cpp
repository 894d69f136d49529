/*
 * A dialog that adds a quick menu button for the group given at construction, linking a material
 * to a caption. Choosing a material fills the caption with its trimmed name, and the caption can
 * still be edited. Saving adds the button through QuickMenuButtons, then shows the done notice and
 * closes.
 */
#include "ui/restaurant/TSettingBut_Form.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "restaurant/QuickMenuButtons.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrix::ui {

using namespace restaurant;

TSettingBut_Form::TSettingBut_Form(Session& session, int group, QWidget* parent)
    : QDialog(parent), m_session(session), m_group(group) {
    setObjectName(QStringLiteral("TSettingBut_Form"));
    setWindowTitle(tr("تخصيص الازرار"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* grid = new QGridLayout(this);
    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                 catalogue::lookups::materialsByCode(*session.db));
    m_caption = new QLineEdit(this);
    m_caption->setObjectName(QStringLiteral("BCaption"));
    grid->addWidget(new QLabel(tr("اسم المادة"), this), 0, 0);
    grid->addWidget(m_material, 0, 1);
    grid->addWidget(new QLabel(tr("اسم الزر"), this), 1, 0);
    grid->addWidget(m_caption, 1, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(tr("حفظ"), this);
    save->setObjectName(QStringLiteral("SaveB"));
    auto* exit = new QPushButton(tr("خروج"), this);
    exit->setObjectName(QStringLiteral("ExitB"));
    for (QPushButton* b : {save, exit}) {
        b->setMinimumSize(110, 40);
        b->setAutoDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(save, &QPushButton::clicked, this, &TSettingBut_Form::SaveBClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Each new material choice overwrites the caption with that material's trimmed name.
    connect(m_material, &LookupField::chosen, this,
            [this](const catalogue::LookupRow& row) { m_caption->setText(row.name.trimmed()); });
    resize(520, 170);
}

void TSettingBut_Form::SaveBClick() {
    // Saving needs a chosen material. Without one, a message is shown and the dialog stays open.
    if (m_material->guid().isNone()) {
        MessageBox::information(this, noMaterialText());
        return;
    }
    try {
        QuickMenuButtons(*m_session.db).add(m_group, m_material->guid(), m_caption->text());
    } catch (const tavrix::UserError& e) {
        MessageBox::information(this, e.message());
        return;
    } catch (const tavrix::DbError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    DoneNotice::show(this);
    // The dialog closes with accept only after the add succeeded.
    accept();
}

}  // namespace tavrix::ui
