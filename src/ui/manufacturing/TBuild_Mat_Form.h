#pragma once

#include "catalogue/Lookups.h"
#include "manufacturing/BillsOfMaterials.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
class LookupField;
struct WindowModes;

// "تصنيع مواد": the bill of materials of a manufactured material. MatName/MatGuid is
// the material, MGuid the loaded definition, the grid STRMat its components (one per
// row, rows 1 to 49), saved through BillsOfMaterials.
class TBuild_Mat_Form : public QDialog {
    Q_OBJECT
public:
    enum Column { RowNumber = 0, MaterialName = 1, Amount = 2, Material = 3, ComponentGuid = 4, ColumnCount = 5 };

    TBuild_Mat_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    EditGrid* grid() const { return m_grid; }
    void showAnew();
    void load(const Guid& definition);
    void step(catalogue::Step step);

public Q_SLOTS:
    void TeButton2Click();  // "حفظ"
    void NewClick();        // "جديد"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clear();
    bool enterMaterial(int row);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    Session& m_session;
    manufacturing::BillsOfMaterials m_boms;
    catalogue::Lookup m_materials;
    std::optional<manufacturing::BomDefinition> m_loaded;

    LookupField* m_material = nullptr;
    QLineEdit* m_definition = nullptr;  // MGuid
    EditGrid* m_grid = nullptr;
};

}  // namespace tavrix::ui
