// The grade-line page (dialog 108, "Niveleta"), the third tab of the main dialog: the routes
// of the chosen networks with their break points and the terrain points of each section,
// with terrain, levels, drops, slopes and sizes in the list; on the right the two break
// points of the selected pair and the section between them, whose values are edited with
// the fixations deciding which values stay and which follow. From here the profiles are
// drawn and erased, and break points and slopes are set by picking in the drawn profile.
// The rules themselves live in VxcNivPravidla (no window needed).
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcNivPravidla.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
class CVyxTerBod;
class CVyxUsek;
class QGroupBox;
class QLabel;

// The slope dialog of the picking in the profile (dialog 1322).
class CVxcDlgNivSklon : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 1322 };
    enum : int { IDC_SPAD = 1106, IDC_SPADISTE = 1547, IDC_NAPOVEDA = 1135 };
    static constexpr int KONTEXT_NAPOVEDY = 31;
    explicit CVxcDlgNivSklon(QWidget* rodic = nullptr);
    // Stores the drop check box in the drawing (`VytvorSpadiste` of `Cut_DlgNivSklon`).
    ~CVxcDlgNivSklon() override;

    // The check box's state stored in the drawing (0 when none).
    static bool UlozenyStav();

    int DoModal();

    std::wstring m_strSpad;
    double m_dSpad = -1000.0;
    bool m_bSpadiste = false;
    bool m_bPovolitSpadiste = true;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    CDoubleEdit* m_pSpad = nullptr;
};

// The small info window of the grade-line page (dialog 112), shown beside it without
// holding the input.
class CVxcDlgNivInfo : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 112 };
    enum : int { IDC_NAZEV_STOKY = 1001, IDC_NAZEV_LOMU = 1002 };
    explicit CVxcDlgNivInfo(QWidget* rodic = nullptr);
};

class CVxcDlgNiv : public CVyxTabsTreeDialog {
    Q_OBJECT
public:
    enum { IDD = 108 };
    enum : int {
        // above the tree
        IDC_AUTO = 1324, IDC_SPAD_V_REZU = 1325, IDC_PRIDEJ = 1359, IDC_VYMAZ = 1360, IDC_VYKRESLI = 1363,
        IDC_SMAZ_REZ = 1559, IDC_UKAZ_REZ = 1321, IDC_INFO = 1326, IDC_NAPOVEDA = 1135,
        // first break point
        IDC_SKUPINA1 = 1200, IDC_POPISEK_TERENU1 = 1201, IDC_POPISEK_HLOUBKY1 = 1204, IDC_POPISEK_SPADISTE1 = 1206,
        IDC_TEREN1 = 1210, IDC_NIVELETA1 = 1211, IDC_KRYTI1 = 1212, IDC_DRZET1 = 1213, IDC_SACHTA1 = 1214,
        IDC_SPADISTE1 = 1215, IDC_FIX1 = 1216, IDC_SACHTA_DLG1 = 1217, IDC_HLOUBKA_SPADISTE1 = 1218,
        IDC_ARMATURA1 = 1219, IDC_ARMATURY1 = 1220, IDC_SPIN_HLOUBKY1 = 1221, IDC_SPIN_KRYTI1 = 1222,
        // second break point
        IDC_SKUPINA2 = 1250, IDC_POPISEK_TERENU2 = 1251, IDC_POPISEK_SPADISTE2 = 1253, IDC_POPISEK_HLOUBKY2 = 1254,
        IDC_SACHTA2 = 1258, IDC_TEREN2 = 1259, IDC_NIVELETA2 = 1260, IDC_KRYTI2 = 1261, IDC_SPIN_HLOUBKY2 = 1262,
        IDC_SPIN_KRYTI2 = 1263, IDC_SACHTA_DLG2 = 1264, IDC_FIX2 = 1265, IDC_DRZET2 = 1266, IDC_SPADISTE2 = 1267,
        IDC_HLOUBKA_SPADISTE2 = 1268, IDC_ARMATURA2 = 1269, IDC_ARMATURY2 = 1270,
        // section
        IDC_SKUPINA_USEKU = 1300, IDC_POPISEK_MATERIALU = 1301, IDC_POPISEK_DIMENZE = 1302, IDC_POPISEK_DELKY = 1303,
        IDC_POPISEK_KAPACITY = 1305, IDC_POPISEK_PRUTOKU = 1308, IDC_POPISEK_PRUM_SPADU = 1310,
        IDC_MATERIAL = 1065, IDC_DIMENZE = 1066, IDC_MATERIAL_ZPET = 1543, IDC_MATERIAL_VPRED = 1531,
        IDC_DIMENZE_ZPET = 1548, IDC_DIMENZE_VPRED = 1546, IDC_HROMADNE = 1669, IDC_BEZ_MATERIALU = 1957,
        IDC_OBJEKT = 1720, IDC_KATALOG = 1091, IDC_PRUTOKY = 1114, IDC_DELKA = 1107, IDC_FIX_SPAD = 1113,
        IDC_SPAD = 1106, IDC_SPIN_SPADU = 1587, IDC_KAPACITA = 1115, IDC_PRUTOK = 1116,
        // menus
        ID_RELATIVNI_VYSKA = 32823, ID_PRENES_VYSKU = 32835, ID_VRCH = 32811, ID_OSA = 32812, ID_DNO = 32813,
    };
    static constexpr int POSLEDNI_SLOUPEC = 9;
    static constexpr ui::Color BARVA_ORANZOVA = ui::rgb(255, 214, 173);
    static constexpr ui::Color BARVA_ZELENOMODRA = ui::rgb(191, 227, 218);

    CVxcDlgNiv();
    ~CVxcDlgNiv() override;

    unsigned InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za) override;
    int InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni) override;
    void UpdateContextMenu(const treelist::NmTreeListContextMenu& zaznam) override;
    treelist::LResult OnNotifyStromu(treelist::NmHdr& hlavicka) override;
    void OnDispInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnSetInfoStromu(treelist::NmHdr& hlavicka) override;
    void OnPrikaz(int id) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // The pair and the terrain point of the groups are let go as well.
    void PustObjekt(const CVyxObj* objekt) override;

    // The pair shown: the first and second break point, a selected terrain point.
    CVyxLomBod* Lom1() const { return m_pLom1; }
    CVyxLomBod* Lom2() const { return m_pLom2; }
    CVyxBod* TerBod() const { return m_pTerBod; }
    bool PrvniVybrany() const { return m_bPrvniVybrany; }
    unsigned ParovyRadek() const { return m_hParovyRadek; }
    // The level reference shown in the headers of columns 4 and 5 (-1: none).
    int Reference() const { return m_nReference; }
    // The header text of a column.
    std::wstring TextHlavicky(int sloupec) const;
    // The arrow of the level-reference split button in the header of column 4 or 5 (header
    // coordinates); empty when the columns offer no reference (the project row).
    QRect ObdelnikSipkyReference(int sloupec) const;

    // A value committed in a group edit (the edit's id), as Enter or leaving the edit does.
    void OnHodnotaZadana(int id, double hodnota);
    // The info window (none before the first use of ">>").
    CVxcDlgNivInfo* Info() const { return m_pInfo.get(); }

protected:
    bool initDialog() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    ui::Result OnModelChanged(ui::WParam data, int druh) override;
    bool eventFilter(QObject* objekt, QEvent* udalost) override;
    void KresliSipkyReference(QWidget& hlavicka) const;

private:
    void VytvorSloupce();
    void OnSelChanged(unsigned polozka, unsigned stara);
    void OnOverEditace(const treelist::NmTvDispInfo& zaznam);
    void NastavSkupiny(unsigned polozka, bool prepnout, CVyxObj* objekt);
    void ObarviSkupiny();
    // The captions of the two groups from the names of the pair.
    void PojmenujSkupiny();
    // The text colour of a point's cell as the model stands now (column 0: the row's own).
    void ObarviBunku(unsigned polozka, CVyxBod& bod, int sloupec) const;
    void NastavOvladace(CVyxObj* objekt);
    // The section's material group: "Objekt:" with its name, or the combos (none for a
    // section without material), and the no-material box from the section's flag.
    void ZobrazVybavuUseku(CVyxUsek* usek);
    void NaplnHodnoty(CVyxObj* objekt);
    void PovolEditace();
    void NastavHlavickuNivelety(int reference);
    void NastavVztazeniNivelety(int reference);
    int OnSmiZmenit(QWidget* edit);
    void OnFixace(niv::Prepinac co, int idZaskrtnuti);
    void OnDrzetSpadiste2();
    void OnPrenesVyskuOdbocky();
    void OnRelativniVyska();
    void OnInfo();
    void SkryjInfo();
    // Space in the tree or its cell edit: a height of columns 2 to 5 taken from the drawing;
    // false when the key is not the page's.
    bool OnMezernik();
    // The profile commands.
    void OnVykresliRez();
    void OnSmazRez();
    void OnUkazRez();
    void OnPridejLom();
    void OnSpadVRezu();
    bool ProfilVykreslen(CVyxTrasa* trasa);
    // The whole tree again around the object (request 4 to the page itself).
    void ObnovStranku(CVyxObj* objekt);
    void PrekresliStrom();
    // The cells showing the levels of the pair, after an edit changed those of the first or
    // the second point: their levels, drops and slopes, the terrain points of the sections
    // at them, the slope of the section after the pair.
    struct Zmena {
        bool niveleta = false;
        bool spadiste = false;
    };
    void PrekresliDvojici(const Zmena& lom1, const Zmena& lom2);
    // The groups filled again for the pair or point shown and the tree redrawn: what every
    // command of the page does after it changed the model.
    void ObnovSkupiny();

    // --- Equipment of sections and break points: manholes, fittings, objects, material
    // and size, each with its dialog (VxcDlgNivVybava.cpp over the commands of
    // VxcNivVybava).
    void NaplnVuvuvadaz(CVyxObj* drzitel);
    void OnVybava(int id);
    void OnMaterialZvolen();
    void OnDimenzeZvolena();
    void OnAutoNiveleta();
    // The height dialog of "Relativní výška": true with the absolute height on OK.
    bool ZadejVysku(double& vyska, const std::wstring& popisek, bool relativni);

    // A control of the page by its id, found once.
    QWidget* Prvek(int id) const;
    template <class W>
    W* Prvek(int id) const { return qobject_cast<W*>(Prvek(id)); }
    void Povol(int id, bool povolit);
    void Zobraz(int id, bool zobrazit);
    void NastavText(int id, const std::wstring& text);
    void NastavCislo(int id, double hodnota, const wchar_t* format);
    void Zaskrtni(int id, bool zaskrtnuto);
    bool Zaskrtnuto(int id) const;

    CVyxBod* m_pTerBod = nullptr;
    CVyxLomBod* m_pLom1 = nullptr;
    CVyxLomBod* m_pLom2 = nullptr;
    unsigned m_hParovyRadek = 0;
    bool m_bPrvniVybrany = true;
    // The pair was made with the row before the selected one ("Předchozí lom").
    bool m_bParSPredchozim = false;
    int m_nReference = -1;
    int m_nSloupecMenu = 0;
    // Set while a group edit refreshes the values: the combos stay as they are.
    bool m_bJenHodnoty = false;
    mutable std::unordered_map<int, QPointer<QWidget>> m_Prvky;
    // The texts the page wrote into its edits: leaving an edit unchanged commits nothing.
    std::unordered_map<int, QString> m_Zobrazeno;
    std::unique_ptr<CVxcDlgNivInfo> m_pInfo;
    QGroupBox* m_pSkupina1 = nullptr;
    QGroupBox* m_pSkupina2 = nullptr;
    std::unique_ptr<QMenu> m_pMenuReference;
};
