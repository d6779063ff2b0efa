// Creation of the drawing entities the plug-in writes: texts, block references with
// attributes and dynamic-block properties, tables, arrows, block definitions, and block
// definitions loaded from the drawings of the BLOKY folder.
//
// Every creator appends to a block table record that the caller opened for write and
// leaves that record open: closing it stays the business of whoever opened it, also
// when a creator throws.
#pragma once

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ParametryTextu {
    cad::Point3d Pozice;
    cad::ObjectId Hladina;
    cad::ObjectId TextovyStyl;
    double Rotace = 0.0;          // radians
    double SirkovyFaktor = 1.0;
    double Vyska = 2.0;
    std::wstring Text;
    std::wstring Text2;           // not read by the text creator
    std::wstring Text3;
    int32_t HorizontalniRezim = 0; // 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit
    int32_t VertikalniRezim = 0;   // 0 baseline, 1 bottom, 2 middle, 3 top
    int32_t Cislo = 7;             // not read by the text creator
};

struct ParametryAtributu {
    std::wstring Text;
    bool Viceradkovy = false;
    int32_t HorizontalniRezim = -1; // -1 keeps the definition's
    int32_t VertikalniRezim = -1;
};

// Kinds of a dynamic-property value (the host's DWG data-type codes).
inline constexpr int32_t DYN_REAL = 1;
inline constexpr int32_t DYN_SHORT = 3;
inline constexpr int32_t DYN_TEXT = 5;

struct HodnotaDynVlastnosti {
    int32_t Druh = DYN_REAL;
    double Realne = 0.0;
    int16_t Cele = 0;
    std::wstring Text;
};

class CVyxDynProp {
public:
    // Keys are property names in upper case: the reference's names are upper-cased
    // before the look-up, so a lower-case key never matches.
    std::map<std::wstring, HodnotaDynVlastnosti> Vlastnosti;

    void PridejRealne(const std::wstring& nazev, double hodnota);
    void PridejCele(const std::wstring& nazev, int16_t hodnota);
    void PridejText(const std::wstring& nazev, const std::wstring& hodnota);
    bool empty() const { return Vlastnosti.empty(); }

    // The value of the property (name upper-cased in Czech before the look-up); true
    // when the name is in the map. Throws "Špatné nastavení třídy CVyxDynProp" for a
    // kind other than 1, 3 and 5.
    bool DejHodnotu(const std::wstring& nazev, cad::DynamicValue& hodnota) const;
};

struct ParametryBloku {
    cad::ObjectId Blok;
    cad::ObjectId Hladina;
    cad::Point3d Vlozeni;
    double Rotace = 0.0;
    double MeritkoX = 1.0;  // also Z
    double MeritkoY = 1.0;
    std::map<std::wstring, ParametryAtributu> Atributy;  // by tag as the block defines it
    CVyxDynProp DynVlastnosti;
};

struct ParametryMTextu {
    cad::Point3d Umisteni;
    cad::ObjectId Hladina;
    cad::ObjectId TextovyStyl;
    double Rotace = 0.0;
    double Nepouzito = 0.0;
    double Vyska = 2.0;
    std::wstring Obsah;
    int32_t Pripojeni = cad::MText::TopLeft;
};

struct SloupecTabulky {
    double Sirka = 10.0;
    std::wstring Hlavicka;
    int32_t Zarovnani = 4;
};

struct BunkaTabulky {
    std::wstring Text;
    int32_t Zarovnani = 4;
};

struct RadekTabulky {
    std::vector<BunkaTabulky> Bunky;
    bool Sloucen = false;
};

// A table under construction. Rows: the title (when its height is not 0), the header
// (when its height is not 0), then the data rows.
class CVyxTabulka {
public:
    CVyxTabulka();
    ~CVyxTabulka();
    CVyxTabulka(const CVyxTabulka&) = delete;
    CVyxTabulka& operator=(const CVyxTabulka&) = delete;

    int PocetRadku() const;             // table rows
    int PocetUvodnichRadku() const;     // title and header rows
    // Checked access; throws the Czech range messages.
    const SloupecTabulky& Sloupec(int index) const;
    const RadekTabulky& Radek(int index) const;
    const BunkaTabulky& Bunka(int radek, int sloupec) const;
    // Appends a data row owned by the table, one empty cell (code 4) per column.
    RadekTabulky& PridejRadek();

    cad::ObjectId Hladina;
    cad::ObjectId TextovyStyl;
    cad::Point3d Vlozeni;
    double Nepouzito = 0.0;
    double VyskaTitulku = 4.0;
    double VyskaHlavicky = 3.0;
    cad::Color BarvaHlavicky = cad::Color::byBlock();
    cad::Color PozadiHlavicky = cad::Color::none();
    cad::Color BarvaTitulku = cad::Color::byBlock();
    cad::Color PozadiTitulku = cad::Color::none();
    int32_t ZarovnaniTitulku = 4;
    bool BilePozadi = false;
    double VyskaDat = 2.0;
    std::wstring Titulek;
    std::vector<SloupecTabulky> Sloupce;
    std::vector<RadekTabulky*> Radky;
};

// Linetype, colour and lineweight ByLayer (ByBlock); the sum of the statuses.
int NastavDleHladiny(cad::Entity* entita, cad::Database* db);
int NastavDleBloku(cad::Entity* entita, cad::Database* db);

cad::ObjectId VytvorText(cad::Text*& novy, const ParametryTextu& p, cad::BlockTableRecord* zaznam);
cad::ObjectId VytvorReferenciBloku(cad::BlockReference*& reference, const ParametryBloku& p,
                                   cad::BlockTableRecord* zaznam, bool zavrit, bool anotativni);
bool VytvorAtributy(cad::BlockReference* reference, const ParametryBloku& p, cad::BlockTableRecord* zaznam,
                    bool anotativni);
void NastavDynamickeVlastnosti(cad::ObjectId idReference, const ParametryBloku& p);
// The multi-line form of an attribute anchored as its single-line alignment is: the same
// point and the attachment of that corner (middle-left for a text centred at its left
// end), so that its lines gather round the point the single line held.
cad::MultilineText ViceradkovyPodleZarovnani(const cad::Attribute& atribut, const std::wstring& obsah);
// The block definition of that name in the working drawing, loaded from BLOKY when
// missing; null when it cannot be had.
cad::ObjectId NactiBlok(const std::wstring& nazev, bool anotativni);
// The file NactiBlok reads for a block name.
std::wstring SouborBloku(const std::wstring& nazev);
cad::ObjectId VytvorTabulku(cad::Table*& tabulka, const CVyxTabulka& t, cad::BlockTableRecord* zaznam);
cad::Point3d NakresliSipku(const cad::Point3d& zaklad, double vzdalenost, double uhel, cad::BlockTableRecord* zaznam,
                           cad::ObjectId hladina, bool obracene, bool mala);
cad::ObjectId VytvorBlok(cad::BlockTableRecord*& zaznam, const std::wstring& nazev);
cad::ObjectId OtevriBlokProZapis(cad::BlockTableRecord*& zaznam, const std::wstring& nazev);
cad::ObjectId DejIdBloku(const std::wstring& nazev);
std::wstring NajdiVolneJmenoBloku(cad::SymbolTable* tabulkaBloku, const std::wstring& zaklad, int& citac,
                                  std::vector<cad::ObjectId>* nalezene = nullptr);
bool OtevriAtributProZapis(cad::BlockReference* reference, cad::Attribute*& atribut, const std::wstring& tag);
bool OtocAtributy(cad::BlockReference* reference, double staryUhel);
cad::ObjectId VytvorUsecku(cad::Line*& usecka, const cad::Point3d& zacatek, const cad::Point3d& konec,
                           cad::BlockTableRecord* zaznam, cad::ObjectId hladina);
cad::ObjectId VytvorMText(cad::MText*& mtext, const ParametryMTextu& p, cad::BlockTableRecord* zaznam);
int LadiciVypis(const wchar_t* format, ...);
