#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QAbstractItemModel;
class QDateEdit;
class QModelIndex;

namespace tavrix::ui {

// The date picker "التاريخ". The caller says where the chosen date goes: a grid
// cell of its own, or simply the returned value.
class DateDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateDialog(QWidget* parent = nullptr, const QDate& initial = QDate::currentDate());

    QDate date() const;

    // Asks for a date; nothing when the user cancels.
    static std::optional<QDate> ask(QWidget* parent, const QDate& initial = QDate::currentDate());
    // Asks for a date and writes it, as the program shows dates, into the given cell
    // of the caller's grid. Returns false when the user cancelled.
    static bool editCell(QWidget* parent, QAbstractItemModel* model, const QModelIndex& cell);

private:
    QDateEdit* m_date;
};

}  // namespace tavrix::ui
