// The 3D terrain dialog and the new-3D-terrain dialog over the project's list, driven with
// the mouse and the keyboard: terrains created, renamed, deleted, their triangles listed,
// removed, loaded and saved; every such change offered for saving with the project.
#include "MainDialogFixture.h"

#include "_Cut/CVyx3DTer.h"
#include "_Dialogs/VxcDlgHtuZTer.h"
#include "_Dialogs/VxcDlgNovy3DTeren.h"
#include "_Dialogs/VxcDlgTer3d.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "SnimekDialogu.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "support/BuildPaths.h"
#include "ui/Controls.h"
#include "ui/Help.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <algorithm>
#include <vector>
#include <fstream>
#include <iterator>

using namespace hlavnitest;
using DlgTer3d = CVxcDlgTer3d;
using DlgNovyTeren = CVxcDlgNovy3DTeren;

namespace {

class Terrain3DDialogTest : public MainDialogTest {
protected:
    // Balloons live on the test clock, which never ends them: those this test showed are
    // closed while its clock lives.
    ~Terrain3DDialogTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* b : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
        ui::setModalDriver({});
        projekt().GetTereny3d().SetZmeneno(false);
    }
    Ter3D::Tereny3d& tereny() { return projekt().GetTereny3d(); }
    // A triangle terrain of the list with triangles at the heights given.
    Ter3D::Teren3d* teren(const std::wstring& nazev, std::initializer_list<double> vysky, int vrstva = 0)
    {
        std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(Ter3D::TEREN_TROJUHELNIKY, &tereny(), nazev);
        auto* p = static_cast<Ter3D::Teren3d*>(t.get());
        p->SetVrstva(vrstva);
        double x = 0;
        for (double z : vysky) {
            p->PridejTrojuhelnik({x, 0, z}, {x + 10, 0, z + 0.5}, {x, 10, z + 1});
            x += 10;
        }
        EXPECT_TRUE(tereny().Vloz(t));
        tereny().SetNacteno(true);
        return p;
    }
    // The dialog shown, as the page opens it.
    std::unique_ptr<DlgTer3d> otevri()
    {
        auto d = std::make_unique<DlgTer3d>(tereny());
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    // Rows of the list clicked with Ctrl, as a person picks triangles.
    static void vyberRadky(DlgTer3d& d, std::initializer_list<int> radky)
    {
        QTreeView* v = d.Seznam();
        for (int r : radky) {
            const QRect obdelnik = v->visualRect(v->model()->index(r, 0));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, obdelnik.center());
        }
        QCoreApplication::processEvents();
    }
    static QString bunka(DlgTer3d& d, int radek, int sloupec)
    {
        return d.Seznam()->model()->data(d.Seznam()->model()->index(radek, sloupec)).toString();
    }
    // A rectangular face of the survey (two triangles) in a block (null: model space),
    // on a layer (null: the current one).
    void plocha(cad::ObjectId blok, double x, double z, const wchar_t* hladina = nullptr)
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* b = nullptr;
        ASSERT_EQ(db.open(blok.isNull() ? db.modelSpace() : blok, cad::OpenMode::Write, b), cad::Status::Success);
        auto f = std::make_unique<cad::Face3d>(cad::Point3d(x, 0, z), cad::Point3d(x + 10, 0, z + 0.5),
                                               cad::Point3d(x + 10, 10, z + 1), cad::Point3d(x, 10, z + 0.5));
        cad::Entity* raw = f.get();
        ASSERT_EQ(b->appendEntity(std::move(f)), cad::Status::Success);
        if (hladina) {
            EXPECT_EQ(raw->setLayer(std::wstring_view(hladina)), cad::Status::Success);
        }
        raw->close();
        b->close();
    }
    cad::ObjectId cara(double x, const wchar_t* hladina)
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto l = std::make_unique<cad::Line>();
        l->setStartPoint(cad::Point3d(x, -5, 0));
        l->setEndPoint(cad::Point3d(x + 20, -5, 0));
        cad::Entity* raw = l.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(l), &id), cad::Status::Success);
        EXPECT_EQ(raw->setLayer(std::wstring_view(hladina)), cad::Status::Success);
        raw->close();
        ms->close();
        return id;
    }
    void hladina(const wchar_t* nazev)
    {
        cad::Database& db = doc().database();
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db.open(db.layerTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::LayerRecord>(nazev);
        cad::SymbolTableRecord* raw = r.get();
        ASSERT_EQ(t->add(std::move(r)), cad::Status::Success);
        raw->close();
        t->close();
    }
    // A block definition; with a path it is an external reference.
    cad::ObjectId blok(const wchar_t* nazev, const wchar_t* xref)
    {
        cad::Database& db = doc().database();
        cad::SymbolTable* t = nullptr;
        EXPECT_EQ(db.open(db.blockTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::BlockTableRecord>(nazev);
        if (xref)
            r->setExternalReference(xref);
        cad::SymbolTableRecord* raw = r.get();
        cad::ObjectId id;
        EXPECT_EQ(t->add(std::move(r), &id), cad::Status::Success);
        raw->close();
        t->close();
        return id;
    }
    cad::ObjectId reference(cad::ObjectId b, double x)
    {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto r = std::make_unique<cad::BlockReference>(cad::Point3d(x, 100, 0), b);
        cad::BlockReference* raw = r.get();
        cad::ObjectId id;
        EXPECT_EQ(ms->appendEntity(std::move(r), &id), cad::Status::Success);
        raw->close();
        ms->close();
        return id;
    }
    // A command of the split button's drop-down, chosen as a person chooses it.
    static void prikazVyberu(DlgTer3d& d, const QString& text)
    {
        auto* b = d.control<ui::SplitButton>(DlgTer3d::IDC_VYBER);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->menu(), nullptr);
        for (QAction* akce : b->menu()->actions())
            if (akce->text() == text) {
                akce->trigger();
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no command " << text.toStdString();
    }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    static std::string obsah(const std::filesystem::path& soubor)
    {
        std::ifstream in(soubor, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(Terrain3DDialogTest, AnEmptyListOffersOnlyNewLoadAndLeave)
{
    auto d = otevri();
    for (int id : {int(DlgTer3d::IDC_NAZEV), int(DlgTer3d::IDC_VYMAZAT), int(DlgTer3d::IDC_VYMAZAT_VYBRANE), int(DlgTer3d::IDC_VYMAZAT_VSE),
                   int(DlgTer3d::IDC_UKAZ), int(DlgTer3d::IDC_VYBER), int(DlgTer3d::IDC_CELY_VYKRES), int(DlgTer3d::IDC_ULOZIT), int(ui::IdOk),
                   int(DlgTer3d::IDC_PT), int(DlgTer3d::IDC_SEZNAM)})
        EXPECT_FALSE(d->control(id)->isEnabled()) << id;
    for (int id : {int(DlgTer3d::IDC_NOVY), int(DlgTer3d::IDC_NACIST), int(ui::IdCancel), int(DlgTer3d::IDC_VZDALENOST)})
        EXPECT_TRUE(d->control(id)->isEnabled()) << id;
    d->close();
}

TEST_F(Terrain3DDialogTest, NewTerrainsNamedByTypeAndLayer)
{
    Ter3D::Base3dTer* aktualni = nullptr;
    {
        DlgNovyTeren n(aktualni, tereny());
        n.show();
        QCoreApplication::processEvents();
        auto* nazev = n.control<QLineEdit>(DlgNovyTeren::IDC_NAZEV);
        EXPECT_EQ(nazev->text(), QStringLiteral("3D trojúhelníky_PT"));
        EXPECT_FALSE(n.control(DlgNovyTeren::IDC_VRSTEVNICE)->isEnabled());
        klikni(n, DlgNovyTeren::IDC_PT + 2);
        EXPECT_EQ(nazev->text(), QStringLiteral("3D trojúhelníky_HTU"));
        // A name typed by the user stays when the layer changes.
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Zaměření 2026"));
        klikni(n, DlgNovyTeren::IDC_PT + 1);
        EXPECT_EQ(nazev->text(), QStringLiteral("Zaměření 2026"));
        klikni(n, ui::IdOk);
        ASSERT_NE(aktualni, nullptr);
        EXPECT_EQ(aktualni->GetNazev(), L"Zaměření 2026");
        EXPECT_EQ(aktualni->GetVrstva(), 1);
        EXPECT_EQ(tereny().Najdi(L"Zaměření 2026"), aktualni);
        EXPECT_TRUE(tereny().IsZmeneno());
        EXPECT_TRUE(tereny().IsNacteno());
        EXPECT_TRUE(projekt().GetZmeny() & 0x200);
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
    }
    {
        // The same name again is refused, the dialog stays open; the current terrain lends
        // its layer.
        DlgNovyTeren n(aktualni, tereny());
        n.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(n.control<QRadioButton>(DlgNovyTeren::IDC_PT + 1)->isChecked());
        auto* nazev = n.control<QLineEdit>(DlgNovyTeren::IDC_NAZEV);
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Zaměření 2026"));
        prompter.answer(ui::IdOk, false, L"Jméno je již použito nebo je prázdné");
        Ter3D::Base3dTer* pred = aktualni;
        klikni(n, ui::IdOk);
        EXPECT_TRUE(n.isVisible());
        EXPECT_EQ(aktualni, pred);
        EXPECT_EQ(tereny().GetPocet(), 1u);
        n.close();
    }
}

TEST_F(Terrain3DDialogTest, TerrainsCreatedRenamedAndDeleted)
{
    teren(L"Zaměření", {250, 251});
    teren(L"Návrh", {252}, 1);
    tereny().SetZmeneno(false);
    projekt().ClearModified(0xFFFFFFFF);
    ui::setModalDriver([&](ui::Dialog& dlg) {
        ASSERT_EQ(dlg.templateId(), unsigned(DlgNovyTeren::IDD));
        dlg.show();
        QCoreApplication::processEvents();
        auto* nazev = dlg.control<QLineEdit>(DlgNovyTeren::IDC_NAZEV);
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Skála"));
        klikni(dlg, DlgNovyTeren::IDC_PT + 3);
        klikni(dlg, ui::IdOk);
    });
    auto d = otevri();
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Návrh"));
    EXPECT_TRUE(d->control<QRadioButton>(DlgTer3d::IDC_PT + 1)->isChecked());
    EXPECT_EQ(d->control<QLineEdit>(DlgTer3d::IDC_TYP)->text(), QStringLiteral("3D trojúhelníky"));
    EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 1"));
    // New: the new terrain is current and shown.
    klikni(*d, DlgTer3d::IDC_NOVY);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Skála"));
    EXPECT_TRUE(d->control<QRadioButton>(DlgTer3d::IDC_PT + 3)->isChecked());
    EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 0"));
    tereny().SetZmeneno(false);
    projekt().ClearModified(0xFFFFFFFF);
    // Renamed in the combo's edit with Enter: asked, renamed, offered for saving.
    QLineEdit* edit = combo->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    vxtest::typeText(edit, QStringLiteral("Skalní podloží"));
    prompter.answer(ui::IdYes, false, L"Změnit název terénu: Skála\nna: Skalní podloží?");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_NE(tereny().Najdi(L"Skalní podloží"), nullptr);
    EXPECT_EQ(tereny().Najdi(L"Skála"), nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Skalní podloží"));
    EXPECT_TRUE(tereny().IsZmeneno());
    EXPECT_TRUE(projekt().MaNeulozeneZmeny());
    // A taken name is refused; No keeps the old name too.
    edit->selectAll();
    vxtest::typeText(edit, QStringLiteral("Návrh"));
    prompter.answer(ui::IdYes);
    prompter.answer(ui::IdOk, false, L"Název terénu Návrh již existuje. Zvolte jiný název.");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Skalní podloží"));
    edit->selectAll();
    vxtest::typeText(edit, QStringLiteral("Jiný"));
    prompter.answer(ui::IdNo);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Skalní podloží"));
    EXPECT_EQ(tereny().GetPocet(), 3u);
    // The layer radio moves the terrain to another layer.
    klikni(*d, DlgTer3d::IDC_PT + 2);
    EXPECT_EQ(tereny().Najdi(L"Skalní podloží")->GetVrstva(), 2);
    // Deleted without a question: the first one left becomes current.
    tereny().SetZmeneno(false);
    klikni(*d, DlgTer3d::IDC_VYMAZAT);
    EXPECT_EQ(tereny().Najdi(L"Skalní podloží"), nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_TRUE(tereny().IsZmeneno()) << "a deleted terrain is offered for saving";
    klikni(*d, DlgTer3d::IDC_VYMAZAT);
    klikni(*d, DlgTer3d::IDC_VYMAZAT);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(d->AktualniTeren(), nullptr);
    EXPECT_FALSE(d->control(ui::IdOk)->isEnabled());
    d->close();
}

// The combo sorts its texts (Czech, letter case aside, digits as characters), whatever
// order the list keeps: T10 before T2, and without a current terrain the first of them.
TEST_F(Terrain3DDialogTest, TheComboSortsTheNamesAsTexts)
{
    teren(L"T2", {250});
    teren(L"T10", {251});
    teren(L"b", {252});
    teren(L"Čerpadlo", {253});
    teren(L"Aa", {254});
    tereny().SetZmeneno(false);
    auto d = otevri();
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    QStringList nazvy;
    for (int i = 0; i < combo->count(); ++i)
        nazvy << combo->itemText(i);
    EXPECT_EQ(nazvy, (QStringList{"Aa", "b", "Čerpadlo", "T10", "T2"}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Aa"));
    // Each entry still stands for its own terrain.
    combo->setCurrentIndex(3);
    EXPECT_EQ(d->AktualniTeren(), tereny().Najdi(L"T10"));
    combo->setCurrentIndex(4);
    EXPECT_EQ(d->AktualniTeren(), tereny().Najdi(L"T2"));
    d->close();
}

TEST_F(Terrain3DDialogTest, TrianglesListedRemovedSavedAndLoaded)
{
    teren(L"Zaměření", {250, 251.25, 252.5, 253.75});
    tereny().SetZmeneno(false);
    auto d = otevri();
    EXPECT_EQ(d->Seznam()->model()->rowCount(), 4);
    EXPECT_EQ(d->Seznam()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Výška1"));
    EXPECT_EQ(bunka(*d, 1, 0), QStringLiteral("251.25"));
    EXPECT_EQ(bunka(*d, 1, 1), QStringLiteral("252.25"));
    EXPECT_EQ(bunka(*d, 1, 2), QStringLiteral("251.75"));
    // Saved now: the file holds four triangles.
    klikni(*d, DlgTer3d::IDC_ULOZIT);
    const std::filesystem::path soubor = tereny().DejSoubor(false);
    ASSERT_TRUE(std::filesystem::exists(soubor));
    const std::string ctyri = obsah(soubor);
    // Two rows picked and removed.
    vyberRadky(*d, {1, 3});
    klikni(*d, DlgTer3d::IDC_VYMAZAT_VYBRANE);
    EXPECT_EQ(d->Seznam()->model()->rowCount(), 2);
    EXPECT_EQ(bunka(*d, 0, 0), QStringLiteral("250.00"));
    EXPECT_EQ(bunka(*d, 1, 0), QStringLiteral("252.50"));
    EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 2"));
    EXPECT_TRUE(tereny().IsZmeneno()) << "removed triangles are offered for saving";
    // All removed.
    klikni(*d, DlgTer3d::IDC_VYMAZAT_VSE);
    EXPECT_EQ(d->Seznam()->model()->rowCount(), 0);
    // Loaded back from the file: the four triangles again, and saved byte for byte the same.
    prompter.chooseFile(soubor);
    klikni(*d, DlgTer3d::IDC_NACIST);
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(d->Seznam()->model()->rowCount(), 4);
    EXPECT_EQ(bunka(*d, 3, 0), QStringLiteral("253.75"));
    klikni(*d, DlgTer3d::IDC_ULOZIT);
    EXPECT_EQ(obsah(soubor), ctyri);
    // "Generovat" ends with the chosen terrain.
    klikni(*d, ui::IdOk);
    ASSERT_NE(d->AktualniTeren(), nullptr);
    EXPECT_EQ(d->AktualniTeren()->GetNazev(), L"Zaměření");
}

TEST_F(Terrain3DDialogTest, Screenshots)
{
    teren(L"Zaměření 2026", {248.35, 248.9, 249.42, 250.07, 250.61, 251.2, 251.84, 252.3});
    teren(L"Návrh UT", {249.0, 249.5}, 1);
    auto d = otevri();
    d->control<QComboBox>(DlgTer3d::IDC_NAZEV)->setCurrentIndex(1);
    snimekdialogu::vyfot(*d, "pages", "teren3d.png");
    d->close();
    Ter3D::Base3dTer* aktualni = tereny().Najdi(L"Zaměření 2026");
    DlgNovyTeren n(aktualni, tereny());
    snimekdialogu::vyfot(n, "pages", "novy_teren3d.png");
    n.close();
    CVxcDlgHtuZTer h(L"Nastavit pro aktuální stoku: Stoka A");
    snimekdialogu::vyfot(h, "pages", "htu_z_terenu.png");
    h.close();
}

// A terrain chosen in the combo shows its own triangles.
TEST_F(Terrain3DDialogTest, TheChosenTerrainIsShown)
{
    teren(L"Zaměření", {250, 251, 252});
    teren(L"Návrh", {249}, 1);
    auto d = otevri();
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    // The arrow key in the combo's edit steps to the next terrain.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zaměření"));
    EXPECT_EQ(d->AktualniTeren(), tereny().Najdi(L"Zaměření"));
    EXPECT_EQ(d->Seznam()->model()->rowCount(), 3);
    EXPECT_TRUE(d->control<QRadioButton>(DlgTer3d::IDC_PT)->isChecked());
    d->close();
}

// "Vyber XRef": the picked references of external drawings give their faces; a drawing
// referenced twice is walked once, an ordinary block adds nothing. The button repeats it.
TEST_F(Terrain3DDialogTest, TrianglesFromPickedExternalReferences)
{
    const cad::ObjectId zamereni = blok(L"Zaměření 2026", L"Zaměření 2026.dxf");
    plocha(zamereni, 0, 250);
    plocha(zamereni, 10, 250.5);
    const cad::ObjectId znacka = blok(L"Značka", nullptr);
    plocha(znacka, 0, 100);
    plocha(cad::ObjectId(), 50, 260);
    const cad::ObjectId r1 = reference(zamereni, 0);
    const cad::ObjectId r2 = reference(zamereni, 500);
    const cad::ObjectId r3 = reference(znacka, 900);
    teren(L"Zaměření", {});
    auto d = otevri();
    struct Pripad {
        std::vector<cad::ObjectId> vybrane; // picked, then Enter; none: Esc
        int nacteno;
        std::size_t celkem;
    } pripady[] = {
        {{r1, r2, r3}, 4, 4},   // two faces of the external drawing, walked once
        {{r3}, 0, 4},           // an ordinary block only
        {{}, 0, 4},             // the selection cancelled
        {{r2}, 4, 8},           // walked again for a new pick
    };
    bool prvni = true;
    for (const Pripad& p : pripady) {
        host.commandLine().takeNew();
        for (cad::ObjectId id : p.vybrane)
            vstup().pick(id);
        if (p.vybrane.empty())
            vstup().cancel();
        else
            vstup().enter();
        if (prvni)
            prikazVyberu(*d, QStringLiteral("Vyber XRef"));
        else
            klikni(*d, DlgTer3d::IDC_VYBER);
        prvni = false;
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(d->control<ui::SplitButton>(DlgTer3d::IDC_VYBER)->text(), QStringLiteral("Vyber XRef.."));
        EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo načteno %1 trojúhelníků").arg(p.nacteno));
        EXPECT_EQ(d->AktualniTeren()->GetPocet(), p.celkem);
        EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: %1").arg(p.celkem));
        const std::wstring radek = host.commandLine().takeNew();
        if (!p.vybrane.empty()) {
            EXPECT_NE(radek.find(L"Změněno "), std::wstring::npos) << os::toUtf8(radek);
        }
    }
    // The faces of the external drawing at their heights.
    EXPECT_EQ(bunka(*d, 0, 0), QStringLiteral("250.00"));
    EXPECT_TRUE(tereny().IsZmeneno());
    d->close();
}

// "Vyber hladiny": the layers of the picked entities; every face of the model space on
// one of them is taken, faces on other layers stay out.
TEST_F(Terrain3DDialogTest, TrianglesFromTheLayersOfPickedEntities)
{
    hladina(L"TEREN_PT");
    hladina(L"TEREN_UT");
    hladina(L"OSTATNI");
    plocha(cad::ObjectId(), 0, 250, L"TEREN_PT");
    plocha(cad::ObjectId(), 10, 250.5, L"TEREN_PT");
    plocha(cad::ObjectId(), 20, 251, L"TEREN_UT");
    plocha(cad::ObjectId(), 30, 240, L"OSTATNI");
    const cad::ObjectId naPT = cara(0, L"TEREN_PT");
    const cad::ObjectId naUT = cara(20, L"TEREN_UT");
    teren(L"Zaměření", {});
    auto d = otevri();
    struct Pripad {
        std::vector<cad::ObjectId> vybrane; // picked, then Enter; none: Esc
        int nacteno;
    } pripady[] = {
        {{naPT}, 4},          // the two faces of TEREN_PT
        {{}, 0},              // cancelled: nothing
        {{naUT, naUT}, 2},    // one layer however often it is picked
    };
    std::size_t celkem = 0;
    bool prvni = true;
    for (const Pripad& p : pripady) {
        for (cad::ObjectId id : p.vybrane)
            vstup().pick(id);
        if (p.vybrane.empty())
            vstup().cancel();
        else
            vstup().enter();
        if (prvni)
            prikazVyberu(*d, QStringLiteral("Vyber hladiny"));
        else
            klikni(*d, DlgTer3d::IDC_VYBER);
        prvni = false;
        celkem += static_cast<std::size_t>(p.nacteno);
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(d->control<ui::SplitButton>(DlgTer3d::IDC_VYBER)->text(), QStringLiteral("Vyber hladiny.."));
        EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo načteno %1 trojúhelníků").arg(p.nacteno));
        EXPECT_EQ(d->AktualniTeren()->GetPocet(), celkem);
    }
    // The heights are those of the PT faces and the UT face, none of the other layer's.
    for (int r = 0; r < static_cast<int>(celkem); ++r)
        EXPECT_GE(bunka(*d, r, 0).toDouble(), 250.0) << r;
    d->close();
}

// Rows picked from the bottom up are removed all the same: the removal takes them in the
// terrain's order, whatever order the clicks gave.
TEST_F(Terrain3DDialogTest, RowsPickedInAnyOrderAreRemoved)
{
    teren(L"Zaměření", {250, 251.25, 252.5, 253.75, 255});
    auto d = otevri();
    vyberRadky(*d, {3, 1});
    klikni(*d, DlgTer3d::IDC_VYMAZAT_VYBRANE);
    ASSERT_EQ(d->Seznam()->model()->rowCount(), 3);
    EXPECT_EQ(bunka(*d, 0, 0), QStringLiteral("250.00"));
    EXPECT_EQ(bunka(*d, 1, 0), QStringLiteral("252.50"));
    EXPECT_EQ(bunka(*d, 2, 0), QStringLiteral("255.00"));
    // A Shift range after a Ctrl pick below it.
    vyberRadky(*d, {2});
    QTest::mouseClick(d->Seznam()->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      d->Seznam()->visualRect(d->Seznam()->model()->index(0, 0)).center());
    klikni(*d, DlgTer3d::IDC_VYMAZAT_VYBRANE);
    EXPECT_EQ(d->Seznam()->model()->rowCount(), 0);
    EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 0"));
    d->close();
}

// "Načíst..." cancelled, or with a damaged file, keeps the list and the terrain shown; a
// file read replaces them.
TEST_F(Terrain3DDialogTest, LoadingNothingKeepsTheCurrentTerrain)
{
    Ter3D::Teren3d* zamereni = teren(L"Zaměření", {250, 251});
    teren(L"Návrh", {249}, 1);
    auto d = otevri();
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    ASSERT_EQ(combo->currentText(), QStringLiteral("Návrh"));
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
    ASSERT_EQ(d->AktualniTeren(), zamereni);
    const std::filesystem::path poskozeny = os::joinPath(slozka, L"poškozený.vxt");
    {
        std::ofstream out(poskozeny, std::ios::binary);
        out << "toto není soubor terénů";
    }
    prompter.cancelFile();
    klikni(*d, DlgTer3d::IDC_NACIST);
    prompter.chooseFile(poskozeny);
    prompter.answer(ui::IdOk);
    klikni(*d, DlgTer3d::IDC_NACIST);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(tereny().GetPocet(), 2u);
    EXPECT_EQ(tereny().Najdi(L"Zaměření"), zamereni);
    EXPECT_EQ(d->AktualniTeren(), zamereni);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zaměření"));
    EXPECT_EQ(d->Seznam()->model()->rowCount(), 2);
    d->close();
}

// Terrains read with "Načíst..." from a file other than the project's own are not what the
// project's file holds: they are offered for saving, and the project's save writes them.
// Read from the project's own file they are what it holds.
TEST_F(Terrain3DDialogTest, TerrainsLoadedFromAnotherFileAreOfferedForSaving)
{
    teren(L"Zaměření", {250, 251});
    auto d = otevri();
    klikni(*d, DlgTer3d::IDC_ULOZIT);
    const std::filesystem::path vlastni = tereny().DejSoubor(false);
    ASSERT_TRUE(std::filesystem::exists(vlastni));
    const std::filesystem::path jiny = os::joinPath(slozka, L"jiná stavba.vxt");
    std::filesystem::copy_file(vlastni, jiny);
    struct Pripad {
        const char* co;
        std::filesystem::path soubor;
        bool zmeneno;
    };
    const Pripad pripady[] = {{"the project's own file", vlastni, false}, {"another project's file", jiny, true}};
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.co);
        tereny().SetZmeneno(false);
        projekt().ClearModified(0xFFFFFFFF);
        prompter.chooseFile(c.soubor);
        klikni(*d, DlgTer3d::IDC_NACIST);
        ASSERT_EQ(d->Seznam()->model()->rowCount(), 2);
        EXPECT_EQ(tereny().IsZmeneno(), c.zmeneno);
        EXPECT_EQ(projekt().MaNeulozeneZmeny(), c.zmeneno);
    }
    d->close();
}

// "Celý výkres..." takes the faces of the model space, not those of the paper space or
// of a block definition; for a contour terrain it walks nothing.
TEST_F(Terrain3DDialogTest, TheWholeDrawingIsItsModelSpace)
{
    plocha(cad::ObjectId(), 0, 250);
    plocha(doc().database().paperSpace(), 10, 150);
    plocha(blok(L"Značka", nullptr), 20, 100);
    teren(L"Zaměření", {});
    auto d = otevri();
    klikni(*d, DlgTer3d::IDC_CELY_VYKRES);
    EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo načteno 2 trojúhelníků"));
    EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 2"));
    EXPECT_TRUE(d->isVisible());
    for (int r = 0; r < 2; ++r)
        EXPECT_GE(bunka(*d, r, 0).toDouble(), 250.0) << r;
    d->close();
}

// A contour terrain: its headings, no rows; the commands that take triangles add nothing,
// and a cancelled selection of contour lines reports 0 without an error box.
TEST_F(Terrain3DDialogTest, AContourTerrainHoldsNoTriangles)
{
    plocha(cad::ObjectId(), 0, 250);
    hladina(L"VRSTEVNICE");
    const cad::ObjectId vrstevnice = cara(0, L"VRSTEVNICE");
    {
        std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(Ter3D::TEREN_VRSTEVNICE, &tereny(), L"Vrstevnice");
        ASSERT_TRUE(tereny().Vloz(t));
        tereny().SetNacteno(true);
    }
    auto d = otevri();
    QAbstractItemModel* m = d->Seznam()->model();
    EXPECT_EQ(d->control<QLineEdit>(DlgTer3d::IDC_TYP)->text(), QStringLiteral("Vrstevnice"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Výška"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Počet úseček"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Délka"));
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 0"));
    klikni(*d, DlgTer3d::IDC_VYMAZAT_VYBRANE);
    klikni(*d, DlgTer3d::IDC_CELY_VYKRES);
    EXPECT_EQ(d->StavovyText(), QString());
    // Contour lines picked: read and dropped.
    vstup().pick(vrstevnice);
    vstup().enter();
    prikazVyberu(*d, QStringLiteral("Vyber Entity"));
    EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo vybráno 1 entit, načteno 0 trojúhelníků"));
    // Cancelled: no box, 0 reported.
    vstup().cancel();
    klikni(*d, DlgTer3d::IDC_VYBER);
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo vybráno 0 entit, načteno 0 trojúhelníků"));
    // Whole layers and external references take no triangles into it.
    vstup().pick(vrstevnice);
    vstup().enter();
    prikazVyberu(*d, QStringLiteral("Vyber hladiny"));
    EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo načteno 0 trojúhelníků"));
    prikazVyberu(*d, QStringLiteral("Vyber XRef"));
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(d->AktualniTeren()->GetPocet(), 0u);
    EXPECT_EQ(prompter.asked().size(), 0u);
    d->close();
}

// The thinning parameters: empty at first, their arrows step within their ranges.
TEST_F(Terrain3DDialogTest, TheThinningParametersStepWithinTheirRanges)
{
    teren(L"Zaměření", {250});
    auto d = otevri();
    struct Pripad {
        int edit, spin;
        const char* psano; // typed first ("" leaves it empty)
        bool nahoru;
        const char* vysledek;
    } pripady[] = {
        {DlgTer3d::IDC_VZDALENOST, DlgTer3d::IDC_SPIN_VZDALENOSTI, "", true, "0.200"},
        {DlgTer3d::IDC_VZDALENOST, DlgTer3d::IDC_SPIN_VZDALENOSTI, "0.2", false, "0.200"},
        {DlgTer3d::IDC_VZDALENOST, DlgTer3d::IDC_SPIN_VZDALENOSTI, "1.25", true, "1.300"},
        {DlgTer3d::IDC_VZDALENOST, DlgTer3d::IDC_SPIN_VZDALENOSTI, "10", true, "10.000"},
        {DlgTer3d::IDC_ROZDIL, DlgTer3d::IDC_SPIN_ROZDILU, "", true, "50"},
        {DlgTer3d::IDC_ROZDIL, DlgTer3d::IDC_SPIN_ROZDILU, "100", true, "110"},
        {DlgTer3d::IDC_ROZDIL, DlgTer3d::IDC_SPIN_ROZDILU, "500", true, "500"},
        {DlgTer3d::IDC_ROZDIL, DlgTer3d::IDC_SPIN_ROZDILU, "50", false, "50"},
    };
    for (int id : {int(DlgTer3d::IDC_VZDALENOST), int(DlgTer3d::IDC_ROZDIL)}) {
        auto* e = d->control<CDoubleEdit>(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), QString()) << id;
        EXPECT_EQ(e->Vychozi(), -1000.0);
        EXPECT_EQ(e->TextBalonku(), L"Musíte zadat desetinné číslo!!");
        EXPECT_EQ(e->TitulekBalonku(), L"Chybný vstup");
    }
    EXPECT_EQ(d->control<CDoubleEdit>(DlgTer3d::IDC_VZDALENOST)->Desetin(), 3);
    EXPECT_EQ(d->control<CDoubleEdit>(DlgTer3d::IDC_ROZDIL)->Desetin(), 0);
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::to_string(p.edit) + " '" + p.psano + "'");
        auto* e = d->control<CDoubleEdit>(p.edit);
        auto* s = d->control<CVyxDblSpinBtnCtrl>(p.spin);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetBuddy(), e);
        e->setText(QString::fromUtf8(p.psano));
        QTest::mouseClick(p.nahoru ? s->TlacitkoNahoru() : s->TlacitkoDolu(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(e->text(), QString::fromUtf8(p.vysledek));
    }
    d->close();
}

// The layer radios follow the arrow keys too; the terrain takes the layer and the project
// is offered for saving.
TEST_F(Terrain3DDialogTest, TheLayerFollowsTheArrowKeys)
{
    Ter3D::Teren3d* t = teren(L"Zaměření", {250});
    tereny().SetZmeneno(false);
    projekt().ClearModified(0xFFFFFFFF);
    auto d = otevri();
    auto* pt = d->control<QRadioButton>(DlgTer3d::IDC_PT);
    ASSERT_TRUE(pt->isChecked());
    pt->setFocus();
    QTest::keyClick(pt, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->control<QRadioButton>(DlgTer3d::IDC_PT + 1)->isChecked());
    EXPECT_EQ(t->GetVrstva(), 1);
    EXPECT_TRUE(projekt().GetZmeny() & 0x200);
    d->close();
}

// A new name typed into the combo is asked for when the combo loses the focus; an emptied
// name is refused and the old one comes back.
TEST_F(Terrain3DDialogTest, ARenameIsAskedForWhenTheComboIsLeft)
{
    Ter3D::Teren3d* t = teren(L"Zaměření", {250});
    auto d = otevri();
    QApplication::setActiveWindow(d.get());
    QCoreApplication::processEvents();
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    QLineEdit* edit = combo->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    vxtest::typeText(edit, QStringLiteral("Zaměření 2026"));
    prompter.answer(ui::IdYes, false, L"Změnit název terénu: Zaměření\nna: Zaměření 2026?");
    QTest::keyClick(edit, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(t->GetNazev(), L"Zaměření 2026");
    EXPECT_EQ(tereny().Najdi(L"Zaměření 2026"), t);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zaměření 2026"));
    // Emptied: refused, the name stays.
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->clear();
    prompter.answer(ui::IdYes);
    prompter.answer(ui::IdOk);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(t->GetNazev(), L"Zaměření 2026");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zaměření 2026"));
    // A click on a split button asks before its command runs.
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    vxtest::typeText(edit, QStringLiteral("Zaměření 2027"));
    prompter.answer(ui::IdYes, false, L"na: Zaměření 2027?");
    vstup().cancel();
    klikni(*d, DlgTer3d::IDC_VYBER);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(t->GetNazev(), L"Zaměření 2027");
    EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo vybráno 0 entit, načteno 0 trojúhelníků"));
    // Esc ends the dialog without a terrain to generate from; the rename stays.
    QTest::keyClick(d->Seznam(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(tereny().Najdi(L"Zaměření 2027"), t);
}

// The letter case of a name is mended in the combo as any rename: the name in other
// letters is the terrain's own, no other terrain's.
TEST_F(Terrain3DDialogTest, ANameRetypedInOtherLettersIsRenamed)
{
    Ter3D::Teren3d* t = teren(L"zaměření", {250});
    teren(L"Návrh", {251});
    tereny().SetZmeneno(false);
    projekt().ClearModified(0xFFFFFFFF);
    auto d = otevri();
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    combo->setCurrentIndex(combo->findText(QStringLiteral("zaměření")));
    ASSERT_EQ(d->AktualniTeren(), t);
    QLineEdit* edit = combo->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    vxtest::typeText(edit, QStringLiteral("Zaměření"));
    prompter.answer(ui::IdYes, false, L"Změnit název terénu: zaměření\nna: Zaměření?");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(t->GetNazev(), L"Zaměření");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zaměření"));
    EXPECT_EQ(combo->findText(QStringLiteral("zaměření"), Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
    EXPECT_TRUE(tereny().IsZmeneno());
    EXPECT_TRUE(projekt().GetZmeny() & 0x200);
    // Another terrain's name in other letters is refused as before.
    edit->selectAll();
    vxtest::typeText(edit, QStringLiteral("NÁVRH"));
    prompter.answer(ui::IdYes);
    prompter.answer(ui::IdOk, false, L"Název terénu NÁVRH již existuje. Zvolte jiný název.");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(t->GetNazev(), L"Zaměření");
    d->close();
}

// The name typed into the combo is the name asked about: no other terrain's name completes
// it, neither a shorter name of the same start nor the start of another name.
TEST_F(Terrain3DDialogTest, ATypedNameIsNotCompletedFromAnotherOne)
{
    Ter3D::Teren3d* navrh = teren(L"Návrh", {251});
    Ter3D::Teren3d* zamereni = teren(L"Zaměření 2026", {250});
    auto d = otevri();
    QApplication::setActiveWindow(d.get());
    QCoreApplication::processEvents();
    auto* combo = d->control<QComboBox>(DlgTer3d::IDC_NAZEV);
    QLineEdit* edit = combo->lineEdit();
    ASSERT_EQ(combo->currentText(), QStringLiteral("Návrh"));
    auto napis = [&](const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        vxtest::typeText(QApplication::focusWidget(), text);
    };
    // "Návrh" renamed to the start of the other name.
    napis(QStringLiteral("Zaměř"));
    EXPECT_EQ(edit->text(), QStringLiteral("Zaměř"));
    prompter.answer(ui::IdYes, false, L"Změnit název terénu: Návrh\nna: Zaměř?");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(navrh->GetNazev(), L"Zaměř");
    EXPECT_EQ(tereny().Najdi(L"Zaměř"), navrh);

    // "Zaměření 2026" chosen with the arrow and renamed to a shorter name of its start.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(combo->currentText(), QStringLiteral("Zaměření 2026"));
    napis(QStringLiteral("Zaměření"));
    EXPECT_EQ(edit->text(), QStringLiteral("Zaměření"));
    prompter.answer(ui::IdYes, false, L"Změnit název terénu: Zaměření 2026\nna: Zaměření?");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(zamereni->GetNazev(), L"Zaměření");
    EXPECT_EQ(tereny().Najdi(L"Zaměření"), zamereni);
    d->close();
}

// "Vyber Entity" in the drawing, the main dialog and this one hidden meanwhile; the
// triangles of the picked rows, then all of them, shown until Enter.
TEST_F(Terrain3DDialogTest, PickedEntitiesAndTrianglesShownInTheDrawing)
{
    auto tvar = [&](double x, double z) {
        cad::Database& db = doc().database();
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        cad::ObjectId id;
        auto f = std::make_unique<cad::Face3d>(cad::Point3d(x, 0, z), cad::Point3d(x + 10, 0, z),
                                               cad::Point3d(x + 10, 10, z), cad::Point3d(x, 10, z));
        cad::Entity* raw = f.get();
        EXPECT_EQ(ms->appendEntity(std::move(f), &id), cad::Status::Success);
        raw->close();
        ms->close();
        return id;
    };
    const cad::ObjectId f1 = tvar(0, 250), f2 = tvar(10, 251);
    const cad::ObjectId car = cara(0, L"0");
    teren(L"Zaměření", {});
    spustVC([&](CVxcDlgMain& hlavni) {
        auto d = otevri();
        // A line among the picks: not of the kinds a terrain takes.
        vstup().pick(f1).pick(f2).pick(car).enter();
        auto* vyber = d->control<ui::SplitButton>(DlgTer3d::IDC_VYBER);
        for (QAction* a : vyber->menu()->actions())
            if (a->text() == QStringLiteral("Vyber Entity"))
                a->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(vyber->text(), QStringLiteral("Vyber entity.."));
        EXPECT_EQ(d->StavovyText(), QStringLiteral("Bylo vybráno 2 entit, načteno 4 trojúhelníků"));
        EXPECT_EQ(d->control<QLabel>(DlgTer3d::IDC_POCET)->text(), QStringLiteral("Počet prvků: 4"));
        EXPECT_TRUE(hlavni.isVisible());
        EXPECT_TRUE(d->isVisible());
        // Two rows shown: their solids while the prompt waits, gone after Enter.
        vyberRadky(*d, {2, 0});
        const std::size_t pred = host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::TransientAdd).size();
        vstup().enter();
        klikni(*d, DlgTer3d::IDC_UKAZ);
        EXPECT_TRUE(vstup().empty()) << "the Enter prompt";
        const std::size_t dva = host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::TransientAdd).size() - pred;
        EXPECT_GE(dva, 2u);
        EXPECT_TRUE(hlavni.isVisible());
        EXPECT_TRUE(d->isVisible());
        // All of them from the drop-down: twice as many.
        vstup().enter();
        auto* ukaz = d->control<ui::SplitButton>(DlgTer3d::IDC_UKAZ);
        for (QAction* a : ukaz->menu()->actions())
            if (a->text() == QStringLiteral("Ukaž_vše..."))
                a->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(ukaz->text(), QStringLiteral("Ukaž vše..."));
        EXPECT_EQ(host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::TransientAdd).size() - pred - dva, 2 * dva);
        d->close();
        projekt().ClearModified(0xFFFFFFFF);
        tereny().SetZmeneno(false);
        hlavni.close();
    });
}

// The new-terrain dialog: a name the file-name check refuses keeps it open and creates
// nothing; a current contour terrain lends its type although its radio is disabled; the
// arrow keys on the layer radios move the proposal as clicks do; a long name is taken.
TEST_F(Terrain3DDialogTest, NewTerrainNamesCheckedAndProposed)
{
    std::unique_ptr<Ter3D::Base3dTer> v = Ter3D::VytvorTeren(Ter3D::TEREN_VRSTEVNICE, &tereny(), L"Vrstevnice");
    Ter3D::Base3dTer* vrstevnice = v.get();
    vrstevnice->SetVrstva(1);
    ASSERT_TRUE(tereny().Vloz(v));
    tereny().SetNacteno(true);
    Ter3D::Base3dTer* aktualni = vrstevnice;
    DlgNovyTeren n(aktualni, tereny());
    n.show();
    n.activateWindow();
    QCoreApplication::processEvents();
    auto* nazev = n.control<QLineEdit>(DlgNovyTeren::IDC_NAZEV);
    EXPECT_EQ(nazev->text(), QStringLiteral("Vrstevnice_UT"));
    EXPECT_TRUE(n.control<QRadioButton>(DlgNovyTeren::IDC_VRSTEVNICE)->isChecked());
    EXPECT_FALSE(n.control(DlgNovyTeren::IDC_VRSTEVNICE)->isEnabled());
    // The arrow key from UT to HTU.
    auto* ut = n.control<QRadioButton>(DlgNovyTeren::IDC_PT + 1);
    ut->setFocus();
    QTest::keyClick(ut, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(n.control<QRadioButton>(DlgNovyTeren::IDC_PT + 2)->isChecked());
    EXPECT_EQ(nazev->text(), QStringLiteral("Vrstevnice_HTU"));
    // The triangles' radio: the proposal follows the type.
    klikni(n, DlgNovyTeren::IDC_TROJUHELNIKY);
    EXPECT_EQ(nazev->text(), QStringLiteral("3D trojúhelníky_HTU"));
    // Refused names: the dialog stays, nothing is created.
    for (const QString& spatny : {QStringLiteral("Zaměření/2026"), QStringLiteral(" Zaměření"), QString()}) {
        SCOPED_TRACE(spatny.toStdString());
        nazev->setFocus();
        nazev->selectAll();
        QTest::keyClick(nazev, Qt::Key_Delete);
        for (QChar c : spatny)
            nazev->insert(QString(c));
        const std::size_t balonku = prompter.balloons().size();
        klikni(n, ui::IdOk);
        EXPECT_GT(prompter.balloons().size(), balonku) << "the edit's balloon";
        EXPECT_TRUE(n.isVisible());
        EXPECT_EQ(aktualni, vrstevnice);
        EXPECT_EQ(tereny().GetPocet(), 1u);
    }
    // A long name is taken as it stands.
    const QString dlouhy = QString(QChar(u'Ž')).repeated(300);
    nazev->setText(dlouhy);
    klikni(n, ui::IdOk);
    EXPECT_FALSE(n.isVisible());
    ASSERT_NE(aktualni, vrstevnice);
    EXPECT_EQ(aktualni->GetNazev(), dlouhy.toStdWString());
    EXPECT_EQ(aktualni->GetDruh(), Ter3D::TEREN_TROJUHELNIKY);
    EXPECT_EQ(aktualni->GetVrstva(), 2);
    EXPECT_EQ(tereny().Najdi(dlouhy.toStdWString()), aktualni);
}

// The HTU dialog as a person answers it: each way out and what the page gets.
TEST_F(Terrain3DDialogTest, HtuDialogAnsweredEveryWay)
{
    auto napis = [](CVxcDlgHtuZTer& h, const QString& text) {
        auto* e = h.control<QLineEdit>(CVxcDlgHtuZTer::IDC_HLOUBKA);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, text);
    };
    auto sipka = [](CVxcDlgHtuZTer& h, bool nahoru) {
        auto* s = h.control<CVyxDblSpinBtnCtrl>(CVxcDlgHtuZTer::IDC_SPIN);
        QTest::mouseClick(nahoru ? s->TlacitkoNahoru() : s->TlacitkoDolu(), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    auto nabidka = [](CVxcDlgHtuZTer& h, const QString& text) {
        for (QAction* a : h.TlacitkoOk()->menu()->actions())
            if (a->text() == text)
                a->trigger();
    };
    struct Pripad {
        const char* nazev;
        std::function<void(CVxcDlgHtuZTer&)> akce;
        int vysledek, hloubka, zdroj, rezim;
    } pripady[] = {
        {"defaults", [&](CVxcDlgHtuZTer& h) { klikni(h, ui::IdOk); }, ui::ResultOk, 500, 1, 0},
        {"above the terrain", [&](CVxcDlgHtuZTer& h) { napis(h, QStringLiteral("-200")); klikni(h, ui::IdOk); },
         ui::ResultOk, -200, 1, 0},
        {"all from PT", [&](CVxcDlgHtuZTer& h) { klikni(h, CVxcDlgHtuZTer::IDC_Z_PT); nabidka(h, QStringLiteral("Nahradit všechny")); },
         ui::ResultOk, 500, 0, 1},
        {"only unset from the menu", [&](CVxcDlgHtuZTer& h) { nabidka(h, QStringLiteral("Nahradit jen nezadané")); },
         ui::ResultOk, 500, 1, 0},
        {"Enter in the edit", [&](CVxcDlgHtuZTer& h) {
             napis(h, QStringLiteral("750"));
             QTest::keyClick(h.control(CVxcDlgHtuZTer::IDC_HLOUBKA), Qt::Key_Return);
         },
         ui::ResultOk, 750, 1, 0},
        {"arrow up", [&](CVxcDlgHtuZTer& h) { sipka(h, true); klikni(h, ui::IdOk); }, ui::ResultOk, 600, 1, 0},
        {"arrow up at the top", [&](CVxcDlgHtuZTer& h) { napis(h, QStringLiteral("5000")); sipka(h, true); klikni(h, ui::IdOk); },
         ui::ResultOk, 5000, 1, 0},
        {"arrow down at the bottom", [&](CVxcDlgHtuZTer& h) { napis(h, QStringLiteral("0")); sipka(h, false); klikni(h, ui::IdOk); },
         ui::ResultOk, 0, 1, 0},
        {"an empty depth refused", [&](CVxcDlgHtuZTer& h) {
             napis(h, QString());
             prompter.answer(ui::IdOk, false, L"Zadejte celé číslo.");
             klikni(h, ui::IdOk);
             EXPECT_EQ(prompter.pendingAnswers(), 0u);
             EXPECT_TRUE(h.isVisible());
         },
         ui::ResultCancel, 500, 1, 0},
        // Beyond the whole millimetres the depth keeps: refused as a decimal is, not taken
        // as the largest one and written over every height.
        {"a depth beyond the whole numbers refused", [&](CVxcDlgHtuZTer& h) {
             napis(h, QStringLiteral("99999999999"));
             prompter.answer(ui::IdOk, false, L"Zadejte celé číslo.");
             nabidka(h, QStringLiteral("Nahradit všechny"));
             EXPECT_EQ(prompter.pendingAnswers(), 0u);
             EXPECT_TRUE(h.isVisible());
         },
         ui::ResultCancel, 500, 1, 0},
        {"a decimal depth refused", [&](CVxcDlgHtuZTer& h) {
             napis(h, QStringLiteral("12.5"));
             prompter.answer(ui::IdOk, false, L"Zadejte celé číslo.");
             nabidka(h, QStringLiteral("Nahradit všechny"));
             EXPECT_EQ(prompter.pendingAnswers(), 0u);
             EXPECT_TRUE(h.isVisible());
         },
         ui::ResultCancel, 500, 1, 0},
        // A refused pick from the drop-down leaves the button as it was: its label and its
        // click replace only the unset heights, as Enter does.
        {"a click after a refused Nahradit všechny", [&](CVxcDlgHtuZTer& h) {
             napis(h, QStringLiteral("12.5"));
             prompter.answer(ui::IdOk, false, L"Zadejte celé číslo.");
             nabidka(h, QStringLiteral("Nahradit všechny"));
             EXPECT_EQ(prompter.pendingAnswers(), 0u);
             EXPECT_EQ(h.TlacitkoOk()->text(), QStringLiteral("Nahradit jen nezadané"));
             napis(h, QStringLiteral("300"));
             klikni(h, ui::IdOk);
         },
         ui::ResultOk, 300, 1, 0},
        {"Enter after a refused Nahradit všechny", [&](CVxcDlgHtuZTer& h) {
             napis(h, QStringLiteral("12.5"));
             prompter.answer(ui::IdOk, false, L"Zadejte celé číslo.");
             nabidka(h, QStringLiteral("Nahradit všechny"));
             EXPECT_EQ(prompter.pendingAnswers(), 0u);
             napis(h, QStringLiteral("300"));
             QTest::keyClick(h.control(CVxcDlgHtuZTer::IDC_HLOUBKA), Qt::Key_Return);
         },
         ui::ResultOk, 300, 1, 0},
        {"the largest whole depth taken", [&](CVxcDlgHtuZTer& h) {
             napis(h, QStringLiteral("2147483647"));
             klikni(h, ui::IdOk);
         },
         ui::ResultOk, 2147483647, 1, 0},
        {"Cancel", [&](CVxcDlgHtuZTer& h) { klikni(h, CVxcDlgHtuZTer::IDC_Z_PT); klikni(h, ui::IdCancel); },
         ui::ResultCancel, 500, 1, 0},
        // A depth typed, then Esc to the edit that has the focus.
        {"Esc", [&](CVxcDlgHtuZTer& h) {
             napis(h, QStringLiteral("300"));
             ASSERT_EQ(QApplication::focusWidget(), h.control(CVxcDlgHtuZTer::IDC_HLOUBKA));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         },
         ui::ResultCancel, 500, 1, 0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        ui::setModalDriver([&](ui::Dialog& d) {
            d.show();
            d.activateWindow();
            QCoreApplication::processEvents();
            p.akce(static_cast<CVxcDlgHtuZTer&>(d));
            QCoreApplication::processEvents();
        });
        CVxcDlgHtuZTer h(L"Nastavit pro celý projekt");
        EXPECT_EQ(h.runModal(), p.vysledek);
        if (p.vysledek != ui::ResultOk)
            continue;
        EXPECT_EQ(h.m_nHloubka, p.hloubka);
        EXPECT_EQ(h.m_nZdroj, p.zdroj);
        EXPECT_EQ(h.m_uRezim, p.rezim);
    }
    ui::setModalDriver({});
}

// A depth half typed ("-") and Esc: the dialog closes without a word, and no error balloon
// stays behind it.
TEST_F(Terrain3DDialogTest, EscOverAHalfTypedDepthLeavesNoBalloon)
{
    const std::size_t balonku = prompter.balloons().size();
    ui::setModalDriver([&](ui::Dialog& d) {
        d.show();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        auto* e = d.control<QLineEdit>(CVxcDlgHtuZTer::IDC_HLOUBKA);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, QStringLiteral("-"));
        ASSERT_EQ(QApplication::focusWidget(), e);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    });
    {
        CVxcDlgHtuZTer h(L"Nastavit pro celý projekt");
        EXPECT_EQ(h.runModal(), ui::ResultCancel);
        QCoreApplication::processEvents();
        EXPECT_FALSE(h.isVisible());
        EXPECT_FALSE(h.control(CVxcDlgHtuZTer::IDC_HLOUBKA)->hasFocus());
        EXPECT_EQ(prompter.balloons().size(), balonku);
        if (prompter.balloons().size() > balonku)
            ADD_FAILURE() << os::toUtf8(prompter.balloons().back().title) << " / " << os::toUtf8(prompter.balloons().back().text);
        for (CBalloonMsgWnd* b : CBalloonMsgWnd::Vsechny())
            EXPECT_NE(std::find(predchozi.begin(), predchozi.end(), b), predchozi.end()) << "a balloon left";
    }
    ui::setModalDriver({});
}

// "?" of each of the three dialogs opens its page of the help: the 3D terrains' (29) for the
// terrain dialog and the new-terrain dialog, the HTU page (13) for the HTU dialog.
TEST_F(Terrain3DDialogTest, TheHelpButtonsOpenTheirPages)
{
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    std::vector<std::wstring> stranky;
    ui::setUrlOpener([&](const std::wstring& url) {
        stranky.push_back(url);
        return true;
    });
    auto zkontroluj = [&](ui::Dialog& d, int kontext) {
        ui::help::clearLastRequest();
        stranky.clear();
        klikni(d, 1135);
        ASSERT_TRUE(ui::help::lastRequest());
        EXPECT_EQ(ui::help::lastRequest()->context, kontext);
        ASSERT_EQ(stranky.size(), 1u);
        EXPECT_NE(stranky[0].find(std::to_wstring(kontext) + L".html"), std::wstring::npos);
        EXPECT_TRUE(d.isVisible());
    };
    auto d = otevri();
    zkontroluj(*d, 29);
    d->close();
    Ter3D::Base3dTer* aktualni = nullptr;
    DlgNovyTeren n(aktualni, tereny());
    n.show();
    QCoreApplication::processEvents();
    zkontroluj(n, 29);
    n.close();
    CVxcDlgHtuZTer h(L"Nastavit pro celý projekt");
    h.show();
    QCoreApplication::processEvents();
    zkontroluj(h, 13);
    EXPECT_EQ(h.ToolTipy().at(CVxcDlgHtuZTer::IDC_NAPOVEDA).m_strText, L"Zobrazí nápovědu k dialogu");
    h.close();
    ui::setUrlOpener({});
}

// Changes given up by reading the project's own file again: the terrains are what the file
// holds, and nothing is left to save.
TEST_F(Terrain3DDialogTest, ChangesGivenUpByReadingTheOwnFileLeaveNothingToSave)
{
    teren(L"Zaměření", {250, 251});
    auto d = otevri();
    klikni(*d, DlgTer3d::IDC_ULOZIT);
    const std::filesystem::path vlastni = tereny().DejSoubor(false);
    ASSERT_TRUE(std::filesystem::exists(vlastni));
    tereny().SetZmeneno(false);
    projekt().ClearModified(0xFFFFFFFF);
    klikni(*d, DlgTer3d::IDC_PT + 2);
    ASSERT_TRUE(projekt().MaNeulozeneZmeny());
    prompter.chooseFile(vlastni);
    klikni(*d, DlgTer3d::IDC_NACIST);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_NE(tereny().Najdi(L"Zaměření"), nullptr);
    EXPECT_EQ(tereny().Najdi(L"Zaměření")->GetVrstva(), 0);
    EXPECT_TRUE(d->control<QRadioButton>(DlgTer3d::IDC_PT)->isChecked());
    EXPECT_FALSE(tereny().IsZmeneno());
    EXPECT_FALSE(projekt().MaNeulozeneZmeny());
    d->close();
}
