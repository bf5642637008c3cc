// The data grid on the Qt widget set over a real table: titles, rows read
// on demand, in-place editing written through, the editor's limit, Ctrl+Del.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>

#include "qt/QtTesting.h"
#include "support/Sql.h"
#include "support/TempFolder.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/db/DbTables.h"
#include "vcl/dbctrls/DBGrids.h"

using namespace vcl;
using namespace easier::test;

namespace {

class GridTest : public ::testing::Test {
protected:
    static constexpr int RowCount = 500;

    void SetUp() override
    {
        RegisterFrameworkClasses();
        FPath = (FFolder.Path() / "ACCESSOR.db").string();
        std::string sql = "BEGIN; CREATE TABLE ACCESSOR (ID CHAR(20), NAME CHAR(50), TYPE CHAR(1));";
        for (int i = 1; i <= RowCount; ++i)
            sql += "INSERT INTO ACCESSOR VALUES ('" + std::to_string(i) + "', 'Name " + std::to_string(i) + "', 'A');";
        Exec(sql + "COMMIT;");

        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("Form1");
        Form->SetBounds(30, 30, 520, 300);
        Table = new TTable(Form.get());
        Table->SetDatabaseName(FFolder.Folder());
        Table->SetTableName("ACCESSOR");
        Table->Open();
        auto* source = new TDataSource(Form.get());
        source->SetDataSet(Table);
        Grid = new TDBGrid(Form.get());
        Grid->SetName("DBGrid1");
        Grid->SetParent(Form.get());
        Grid->SetBounds(8, 8, 481, 200);
        Grid->SetDataSource(source);
        Form->Show();
        View = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Form1")
                View = w->findChild<QTableView*>("DBGrid1");
        ASSERT_NE(View, nullptr);
        ASSERT_TRUE(WaitFor([&] { return View->isVisible(); }));
    }
    void TearDown() override { Form.reset(); }

    void Exec(const std::string& ASql) { testing_support::ExecSql(FPath, ASql); }
    // What ASql answers on the file, as another program sees it.
    std::string Query(const std::string& ASql) { return testing_support::QuerySql(FPath, ASql); }
    QString Cell(int ARow, int AColumn) const { return View->model()->index(ARow, AColumn).data().toString(); }
    QString Title(int AColumn) const { return View->model()->headerData(AColumn, Qt::Horizontal).toString(); }
    QString Indicator(int ARow) const { return View->model()->headerData(ARow, Qt::Vertical).toString(); }
    QPoint CellCenter(int ARow, int AColumn) const { return View->visualRect(View->model()->index(ARow, AColumn)).center(); }

    // Double-clicks a cell, types AText into its editor and presses Enter;
    // answers what the editor held before Enter.
    QString TypeIntoCell(int ARow, int AColumn, const QString& AText)
    {
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, CellCenter(ARow, AColumn));
        QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, CellCenter(ARow, AColumn));
        auto* editor = View->viewport()->findChild<QLineEdit*>();
        if (!editor || !editor->isVisible())
            return "<no editor>";
        editor->selectAll();
        QTest::keyClicks(editor, AText);
        const QString typed = editor->text();
        QPointer<QLineEdit> open = editor;
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits and closes its editor once the loop turns.
        if (!WaitFor([&] { return !open || !open->isVisible(); }))
            return "<editor stayed open>";
        return typed;
    }

    testing_support::TTempFolder FFolder;
    std::string FPath;
    std::unique_ptr<TForm> Form;
    TTable* Table = nullptr;
    TDBGrid* Grid = nullptr;
    QTableView* View = nullptr;
};

TEST_F(GridTest, ShowsTitlesIndicatorAndRowsReadOnDemand)
{
    ASSERT_EQ(View->model()->columnCount(), 3);
    EXPECT_EQ(Title(0), "ID");
    EXPECT_EQ(Title(1), "NAME");
    EXPECT_EQ(Title(2), "TYPE");
    EXPECT_TRUE(View->verticalHeader()->isVisible()) << "the indicator column";
    EXPECT_EQ(Indicator(0), "\u25B6");
    EXPECT_EQ(Indicator(1), "");
    EXPECT_EQ(View->model()->rowCount(), RowCount);

    // A row far down reads as the table holds it, and the data set's cursor
    // stays where it was.
    EXPECT_EQ(Cell(449, 1), "Name 450");
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Table->RecNo(), 1);

    // A new label shows at once, as a translation gives one.
    Table->FieldByName("NAME")->SetDisplayLabel("Namn");
    EXPECT_EQ(Title(1), "Namn");
}

TEST_F(GridTest, FollowsTheDataSetAndMovesItsCursor)
{
    Table->MoveBy(4);
    EXPECT_EQ(View->currentIndex().row(), 4);
    EXPECT_EQ(Indicator(4), "\u25B6");

    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, CellCenter(2, 1));
    EXPECT_EQ(Table->RecNo(), 3);

    // A change made through the data set shows in its cell.
    Table->Edit();
    Table->FieldByName("NAME")->SetAsString("Changed by code");
    EXPECT_EQ(Indicator(2), "I");
    EXPECT_EQ(Cell(2, 1), "Changed by code");
    // Rows not read yet can be read while a record is edited.
    EXPECT_EQ(Cell(300, 1), "Name 301");
    EXPECT_EQ(Table->State(), dsEdit);
    Table->Post();
    EXPECT_EQ(Cell(2, 1), "Changed by code");
    EXPECT_EQ(Indicator(2), "\u25B6");
}

TEST_F(GridTest, AnEditInPlaceIsPostedToTheTable)
{
    EXPECT_EQ(TypeIntoCell(3, 1, "Lumera"), "Lumera");
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Cell(3, 1), "Lumera");
    EXPECT_EQ(Query("SELECT NAME FROM ACCESSOR WHERE ID = '4'"), "Lumera");
    EXPECT_EQ(Query("SELECT NAME FROM ACCESSOR WHERE ID = '5'"), "Name 5");
}

TEST_F(GridTest, EditorRefusesMoreThanTheFieldsSize)
{
    struct TCase {
        int Column;
        QString Typed;
        QString Kept;
    };
    const TCase cases[] = {
        {2, "XY", "X"},  // TYPE: one character
        {2, "\u00C5\u00C4", "\u00C5"},  // characters, not bytes
        {0, QString(25, 'z'), QString(20, 'z')},  // ID: twenty
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TypeIntoCell(0, c.Column, c.Typed), c.Kept) << c.Typed.toStdString();
        EXPECT_EQ(Cell(0, c.Column), c.Kept);
    }
    EXPECT_EQ(Query("SELECT TYPE FROM ACCESSOR WHERE rowid = 1"), "\u00C5");
}

TEST_F(GridTest, InsertAndDownOnTheLastRowStartNewRecords)
{
    // Insert, then Esc: nothing was typed, nothing stays.
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, CellCenter(0, 0));
    QTest::keyClick(View, Qt::Key_Insert);
    EXPECT_EQ(Table->State(), dsInsert);
    EXPECT_EQ(View->model()->rowCount(), RowCount + 1);
    EXPECT_EQ(Indicator(RowCount), "*");
    QTest::keyClick(View, Qt::Key_Escape);
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(View->model()->rowCount(), RowCount);

    // Down on the last row appends; what is typed is posted.
    Table->Last();
    QTest::keyClick(View, Qt::Key_Down);
    ASSERT_EQ(Table->State(), dsInsert);
    EXPECT_EQ(View->currentIndex().row(), RowCount);
    EXPECT_EQ(TypeIntoCell(RowCount, 0, "NEW-1"), "NEW-1");
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(View->model()->rowCount(), RowCount + 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ACCESSOR WHERE ID = 'NEW-1'"), "1");

    // A new record left untouched goes when the focus leaves the grid.
    QTest::keyClick(View, Qt::Key_Insert);
    ASSERT_EQ(Table->State(), dsInsert);
    View->clearFocus();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ACCESSOR"), std::to_string(RowCount + 1));
}

TEST_F(GridTest, CtrlDelAsksBeforeItDeletes)
{
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, CellCenter(1, 0));
    ASSERT_EQ(Table->RecNo(), 2);
    for (const char* answer : {"Cancel", "OK"}) {
        QString asked;
        WhenIdle([&] {
            auto* box = qobject_cast<QMessageBox*>(ModalWidget());
            if (!box)
                return;
            asked = box->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove('&') == answer)
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        QTest::keyClick(View, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(asked, "Delete record?") << answer;
    }
    EXPECT_EQ(View->model()->rowCount(), RowCount - 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ACCESSOR WHERE ID = '2'"), "0");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ACCESSOR"), std::to_string(RowCount - 1));
    EXPECT_EQ(Cell(1, 0), "3");
}

}  // namespace

EASIER_QT_TEST_MAIN()
