/*
 * Creates texts, lines, block references, tables and arrows in a block record that the caller
 * holds open for write, and finds, loads or creates the block definitions they need. The creating
 * functions share one path: OverZaznam checks the record, the entity is built in a unique_ptr,
 * appendEntity takes it over, and a raw pointer serves for what remains to be set. A block
 * reference is appended before VytvorAtributy gives it attributes, and NastavDynamickeVlastnosti
 * then works on its id. Serious failures throw, while trouble with a single attribute only goes to
 * LadiciVypis.
 */
#include "_Spolecny/CVyxEntity.h"

#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxAnno.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/DrawingFile.h"
#include "cad/Objects.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr const char* kNeotevrenyZaznam = "AcDbBlockTableRecord není otevřen pro zápis";
constexpr const char* kUcs3d = "\nNastavené Ucs je ve 3d prostoru (není 2d), nelze vyttvořit entitu";
constexpr const wchar_t* kStylTabulky = L"Vx_TblStyle";

void OverZaznam(cad::BlockTableRecord* zaznam)
{
    // The null test has to come first, as the other two read the record. The database is required
    // because the callers take their linetypes and styles from it.
    if (zaznam == nullptr || !zaznam->isWriteEnabled() || zaznam->database() == nullptr)
        VYX_THROW(kNeotevrenyZaznam);
}

// Works on its own copy, so the caller's string keeps its letter case.
std::wstring VelkymiCz(std::wstring text)
{
    NaVelkaPismena(text);
    return text;
}

cad::DynamicValue Preved(const HodnotaDynVlastnosti& h)
{
    // Druh decides which one of the three value fields is read; a kind outside these three throws.
    switch (h.Druh) {
    case DYN_REAL:
        return h.Realne;
    case DYN_SHORT:
        return h.Cele;
    case DYN_TEXT:
        return h.Text;
    default:
        VYX_THROW("Špatné nastavení třídy CVyxDynProp");
    }
}

} // namespace

// ---------------------------------------------------------------- dynamic properties

void CVyxDynProp::PridejRealne(const std::wstring& nazev, double hodnota)
{
    HodnotaDynVlastnosti h;
    h.Druh = DYN_REAL;
    h.Realne = hodnota;
    // The name is stored as given, while DejHodnotu and NastavDynamickeVlastnosti look for its
    // upper-cased form, so pass it in upper case. A second value under the same name replaces the
    // first, even one of another kind.
    Vlastnosti[nazev] = h;
}

void CVyxDynProp::PridejCele(const std::wstring& nazev, int16_t hodnota)
{
    HodnotaDynVlastnosti h;
    h.Druh = DYN_SHORT;
    h.Cele = hodnota;
    Vlastnosti[nazev] = h;
}

void CVyxDynProp::PridejText(const std::wstring& nazev, const std::wstring& hodnota)
{
    HodnotaDynVlastnosti h;
    h.Druh = DYN_TEXT;
    h.Text = hodnota;
    Vlastnosti[nazev] = h;
}

// When the name is missing, hodnota keeps what the caller had in it.
bool CVyxDynProp::DejHodnotu(const std::wstring& nazev, cad::DynamicValue& hodnota) const
{
    auto it = Vlastnosti.find(VelkymiCz(nazev));
    if (it == Vlastnosti.end())
        return false;
    hodnota = Preved(it->second);
    return true;
}

// ---------------------------------------------------------------- tables

CVyxTabulka::CVyxTabulka() = default;

// Radky holds owning pointers, which PridejRadek releases into it. Deleting a null entry does
// nothing.
CVyxTabulka::~CVyxTabulka()
{
    for (RadekTabulky* r : Radky)
        delete r;
}

// A height of zero means that the row does not exist: title height 5 with header height 0 gives
// one leading row. VytvorTabulku uses the same tests, so the size it sets agrees with the rows it
// fills.
int CVyxTabulka::PocetUvodnichRadku() const
{
    return (VyskaTitulku != 0.0 ? 1 : 0) + (VyskaHlavicky != 0.0 ? 1 : 0);
}

int CVyxTabulka::PocetRadku() const
{
    return PocetUvodnichRadku() + static_cast<int>(Radky.size());
}

const SloupecTabulky& CVyxTabulka::Sloupec(int index) const
{
    if (index < 0 || index >= static_cast<int>(Sloupce.size()))
        VYX_THROW("Index sloupce tabulky je mimo rozsah");
    return Sloupce[index];
}

// The index counts data rows only: 0 is the first row after the title and header.
const RadekTabulky& CVyxTabulka::Radek(int index) const
{
    if (index < 0 || index >= static_cast<int>(Radky.size()) || Radky[index] == nullptr)
        VYX_THROW("Index (číslo řádku) při definici tabulky mimo rozsah");
    return *Radky[index];
}

// The column is checked against the cells of this row, not against Sloupce, because a row may hold
// fewer cells than the table has columns.
const BunkaTabulky& CVyxTabulka::Bunka(int radek, int sloupec) const
{
    const RadekTabulky& r = Radek(radek);
    if (sloupec < 0 || sloupec >= static_cast<int>(r.Bunky.size()))
        VYX_THROW("Neplatný index sloupce tabulky");
    return r.Bunky[sloupec];
}

// Fill Sloupce first: with three columns defined the row gets three cells, with none it gets none.
// The returned reference stays valid while more rows are added, since Radky stores pointers and
// the row itself does not move.
RadekTabulky& CVyxTabulka::PridejRadek()
{
    // One empty cell per column, so that a row always fills the table.
    auto radek = std::make_unique<RadekTabulky>();
    radek->Bunky.resize(Sloupce.size(), BunkaTabulky{L"", 4});
    // The unique_ptr lets go only after push_back has succeeded, so the row is not lost if the
    // vector cannot grow.
    Radky.push_back(radek.get());
    return *radek.release();
}

// ---------------------------------------------------------------- properties

int NastavDleHladiny(cad::Entity* entita, cad::Database* db)
{
    // The statuses are added up so that callers can test several settings at once;
    // VytvorReferenciBloku takes a sum of zero as success. Without a database the linetype is set
    // to a null id.
    int soucet = 0;
    soucet += entita->setLinetype(db ? db->byLayerLinetype() : cad::ObjectId());
    soucet += entita->setColor(cad::Color::byLayer());
    soucet += entita->setLineWeight(cad::LineWeight::ByLayer);
    return soucet;
}

int NastavDleBloku(cad::Entity* entita, cad::Database* db)
{
    // Used for attributes, which then take their linetype, colour and line weight from the
    // reference they belong to.
    int soucet = 0;
    soucet += entita->setLinetype(db ? db->byBlockLinetype() : cad::ObjectId());
    soucet += entita->setColor(cad::Color::byBlock());
    soucet += entita->setLineWeight(cad::LineWeight::ByBlock);
    return soucet;
}

// ---------------------------------------------------------------- texts

cad::ObjectId VytvorText(cad::Text*& novy, const ParametryTextu& p, cad::BlockTableRecord* zaznam)
{
    // Cleared before the checks, so the caller holds null and no stale pointer if anything below
    // throws.
    novy = nullptr;
    OverZaznam(zaznam);
    cad::Database* db = zaznam->database();
    auto text = std::make_unique<cad::Text>(p.Pozice, p.Text, p.Vyska);
    text->setTextStyle(p.TextovyStyl);
    text->setRotation(p.Rotace);
    // The raw pointer is taken before the move: after appendEntity the unique_ptr is empty and the
    // record owns the text.
    cad::Text* t = text.get();
    cad::ObjectId id;
    if (cad::Status s = zaznam->appendEntity(std::move(text), &id); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze přidat text do AcDbBlockTableRecord", static_cast<int>(s));
    t->setHorizontalMode(static_cast<cad::TextHorzMode>(p.HorizontalniRezim));
    t->setVerticalMode(static_cast<cad::TextVertMode>(p.VertikalniRezim));
    t->setWidthFactor(p.SirkovyFaktor);
    if (!p.Hladina.isNull())
        t->setLayer(p.Hladina);
    NastavDleHladiny(t, db);
    // The modes decide which point places the text. Horizontal 0 with vertical 0 uses the
    // position; horizontal 1 with vertical 0, or horizontal 0 with vertical 2, uses the alignment
    // point.
    const bool naPozici = (p.HorizontalniRezim == 0 || p.HorizontalniRezim == 3 || p.HorizontalniRezim == 5) &&
                          p.VertikalniRezim == 0;
    if (naPozici)
        t->setPosition(p.Pozice);
    else
        t->setAlignmentPoint(p.Pozice);
    // The caller gets a pointer to a closed text and has to open it by the returned id before
    // changing it.
    t->close();
    novy = t;
    return id;
}

// Unlike VytvorText and VytvorUsecku, this leaves the new entity open, so the caller can go on
// setting it and closes it.
cad::ObjectId VytvorMText(cad::MText*& mtext, const ParametryMTextu& p, cad::BlockTableRecord* zaznam)
{
    mtext = nullptr;
    OverZaznam(zaznam);
    cad::Database* db = zaznam->database();
    auto nove = std::make_unique<cad::MText>();
    cad::MText* m = nove.get();
    cad::ObjectId id;
    if (cad::Status s = zaznam->appendEntity(std::move(nove), &id); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze přidat MText do AcDbBlockTableRecord", static_cast<int>(s));
    NastavAnotativni(m, true);
    // Only the defined height is multiplied by the drawing scale; the text height further down is
    // passed unscaled. With scale 50 and Vyska 2.5 they are 125 and 2.5.
    m->setDefinedHeight(MeritkoVykresu() * p.Vyska);
    m->setLocation(p.Umisteni);
    if (!p.TextovyStyl.isNull())
        m->setTextStyle(p.TextovyStyl);
    m->setRotation(p.Rotace);
    m->setTextHeight(p.Vyska);
    m->setContents(p.Obsah);
    m->setAttachment(p.Pripojeni);
    if (!p.Hladina.isNull())
        m->setLayer(p.Hladina);
    NastavDleHladiny(m, db);
    mtext = m;
    return id;
}

cad::ObjectId VytvorUsecku(cad::Line*& usecka, const cad::Point3d& zacatek, const cad::Point3d& konec,
                           cad::BlockTableRecord* zaznam, cad::ObjectId hladina)
{
    usecka = nullptr;
    OverZaznam(zaznam);
    auto nova = std::make_unique<cad::Line>(zacatek, konec);
    cad::Line* l = nova.get();
    cad::ObjectId id;
    if (cad::Status s = zaznam->appendEntity(std::move(nova), &id); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze přidat úsečku do AcDbBlockTableRecord", static_cast<int>(s));
    // A null layer id is not passed on: the line keeps the layer it already has.
    if (!hladina.isNull())
        l->setLayer(hladina);
    NastavDleHladiny(l, zaznam->database());
    l->close();
    usecka = l;
    return id;
}

// ---------------------------------------------------------------- block references

cad::ObjectId VytvorReferenciBloku(cad::BlockReference*& reference, const ParametryBloku& p,
                                   cad::BlockTableRecord* zaznam, bool zavrit, bool anotativni)
{
    reference = nullptr;
    // Checked before anything is built, so a refused coordinate system leaves the drawing
    // unchanged.
    if (!JeUcs2D())
        VYX_THROW(kUcs3d);
    OverZaznam(zaznam);
    cad::Database* db = zaznam->database();
    // The definition must live in the same database as the target record: an id from another
    // drawing is refused, as is one that shows no block record.
    if (p.Blok.isNull() || p.Blok.database() != db ||
        dynamic_cast<const cad::BlockTableRecord*>(db->peek(p.Blok)) == nullptr)
        VYX_THROW("Nelze vytvořit referenci bloku");

    auto nova = std::make_unique<cad::BlockReference>();
    int soucet = 0;
    soucet += nova->setBlockRecord(p.Blok);
    soucet += nova->setPosition(p.Vlozeni);
    soucet += nova->setRotation(p.Rotace);
    soucet += nova->setNormal(cad::Vector3d::zAxis());
    soucet += nova->setLayer(p.Hladina);
    soucet += NastavDleHladiny(nova.get(), db);
    // The third factor repeats MeritkoX: scales of 2 in X and -1 in Y give 2, -1, 2.
    soucet += nova->setScaleFactors(cad::Vector3d(p.MeritkoX, p.MeritkoY, p.MeritkoX));
    // The caller's record stays open: the caller closes what it opened.
    if (soucet != 0)
        VYX_THROW_CODE("Nelze správně nastavit parametry Block Reference", soucet);

    cad::BlockReference* r = nova.get();
    cad::ObjectId id;
    if (cad::Status s = zaznam->appendEntity(std::move(nova), &id); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze přidat entitu acdbBlockeference", static_cast<int>(s));
    if (anotativni)
        PridejAktualniMeritko(r, db);
    // Comes after the append, because the attributes are built through the reference's database
    // and from its transform.
    VytvorAtributy(r, p, zaznam, anotativni);
    // With zavrit false the reference stays open for write and the caller closes it;
    // NastavDynamickeVlastnosti can work on it in that state.
    if (zavrit)
        r->close();
    reference = r;
    return id;
}

// Makes one attribute for each non-constant attribute definition of the block. Tags without an
// entry in p.Atributy keep the text and alignment that setFromDefinition gave them. The reference
// must already belong to a database.
bool VytvorAtributy(cad::BlockReference* reference, const ParametryBloku& p, cad::BlockTableRecord*, bool anotativni)
{
    cad::Database* db = reference->database();
    const auto* definice = dynamic_cast<const cad::BlockTableRecord*>(db->peek(reference->blockRecord()));
    if (definice == nullptr)
        return true;
    const cad::Matrix3d transformace = reference->blockTransform();
    for (cad::ObjectId idEntity : definice->entities()) {
        const auto* ad = dynamic_cast<const cad::AttributeDefinition*>(db->peek(idEntity));
        // A constant attribute has no value of its own per reference, so none is created for it.
        if (ad == nullptr || ad->isConstant())
            continue;
        int soucet = 0;
        auto novy = std::make_unique<cad::Attribute>();
        soucet += novy->setFromDefinition(*ad, transformace);
        soucet += novy->setLayer(reference->layer());
        soucet += NastavDleBloku(novy.get(), db);
        auto hodnota = p.Atributy.find(ad->tag());
        if (hodnota != p.Atributy.end()) {
            soucet += novy->setTextString(hodnota->second.Text);
            // A mode of -1 means that the definition's alignment stays.
            if (hodnota->second.HorizontalniRezim != -1)
                soucet += novy->setHorizontalMode(static_cast<cad::TextHorzMode>(hodnota->second.HorizontalniRezim));
            if (hodnota->second.VertikalniRezim != -1)
                soucet += novy->setVerticalMode(static_cast<cad::TextVertMode>(hodnota->second.VertikalniRezim));
        }
        cad::Attribute* a = novy.get();
        cad::ObjectId idAtributu;
        if (cad::Status s = reference->appendAttribute(std::move(novy), &idAtributu); s != cad::Status::Success) {
            LadiciVypis(L"Nepodařilo se správně nastavit všechny parametry atributu %ls", ad->tag().c_str());
            // Only this attribute is given up; the loop goes on with the next definition.
            continue;
        }
        if (anotativni)
            PridejAktualniMeritko(a, db);
        if (hodnota != p.Atributy.end() && hodnota->second.Viceradkovy) {
            // Has to follow the text and both modes, since ViceradkovyPodleZarovnani derives the
            // attachment from them.
            soucet += a->convertToMultiline(ViceradkovyPodleZarovnani(*a, a->textString()));
            // The mtext of the multiline attribute keeps its own scales.
            if (anotativni)
                if (std::unique_ptr<cad::MText> mtext = a->multilineTextAsMText()) {
                    PridejAktualniMeritko(mtext.get(), db);
                    // The scale was added to a separate mtext object, so it has to be written back
                    // to the attribute.
                    soucet += a->setMultilineText(*mtext);
                }
        }
        if (soucet != 0)
            LadiciVypis(L"Nepodařilo se správně nastavit všechny parametry atributu %ls", ad->tag().c_str());
        a->close();
    }
    return true;
}

cad::MultilineText ViceradkovyPodleZarovnani(const cad::Attribute& atribut, const std::wstring& obsah)
{
    int sloupec = 1;   // centre: centre, aligned, fit, middle
    if (atribut.horizontalMode() == cad::TextHorzMode::Left)
        sloupec = 0;
    else if (atribut.horizontalMode() == cad::TextHorzMode::Right)
        sloupec = 2;
    int radek = 2;     // bottom and baseline
    // The horizontal Middle mode centres the text in height too, so it decides the row whatever
    // the vertical mode is.
    if (atribut.horizontalMode() == cad::TextHorzMode::Middle || atribut.verticalMode() == cad::TextVertMode::Middle)
        radek = 1;
    else if (atribut.verticalMode() == cad::TextVertMode::Top)
        radek = 0;
    cad::MultilineText m;
    m.contents = obsah;
    m.location = atribut.anchorPoint();
    // Numbers the nine positions 1 to 9, row by row from the top left. Left with Top gives 0 * 3 +
    // 0 + 1 = 1, horizontal Middle gives 1 * 3 + 1 + 1 = 5, and Right on the baseline gives 2 * 3
    // + 2 + 1 = 9.
    m.attachment = radek * 3 + sloupec + 1;
    return m;
}

// Sets the values of p on an existing reference. Names are compared in upper case; a value whose
// name the block does not have is ignored, and a property without a value is not sent. An empty
// set returns before the reference is touched, so it also works for a block that is not dynamic.
void NastavDynamickeVlastnosti(cad::ObjectId idReference, const ParametryBloku& p)
{
    if (p.DynVlastnosti.empty())
        return;
    cad::Database* db = idReference.database();
    if (db == nullptr)
        VYX_THROW("Nelze otevřít referenci bloku");
    // The dynamic view works on the id: a reference its creator left open for write is
    // used as it is.
    cad::BlockReference* r = nullptr;
    // Remembers who opened the reference: zavri closes it only if it was opened here and leaves a
    // caller's open reference open.
    bool otevrel = false;
    if (db->open(idReference, cad::OpenMode::Write, r) == cad::Status::Success) {
        otevrel = true;
    } else {
        r = dynamic_cast<cad::BlockReference*>(const_cast<cad::Object*>(db->peek(idReference)));
        // Taking the const away is acceptable only because the object is required to be open for
        // write already.
        if (r == nullptr || !r->isWriteEnabled())
            VYX_THROW("Nelze otevřít referenci bloku");
    }
    auto zavri = [&] {
        if (otevrel)
            r->close();
    };
    if (!r->isDynamic()) {
        // Closed before the throw, or the reference would stay open after the caller has caught
        // it.
        zavri();
        VYX_THROW("\nStandardní blok utilit není dynamický blok - porušená instalace utilit");
    }
    // All values in one call: the reference is placed once for what they change, not
    // once for each of them.
    std::vector<cad::DynamicPropertyValue> hodnoty;
    try {
        for (cad::DynamicPropertyValue& v : r->dynamicProperties()) {
            auto it = p.DynVlastnosti.Vlastnosti.find(VelkymiCz(v.name));
            if (it == p.DynVlastnosti.Vlastnosti.end())
                continue;
            // Throws on an unknown kind, which leads to the handler below with the earlier values
            // collected.
            v.value = Preved(it->second);
            hodnoty.push_back(std::move(v));
        }
    } catch (...) {
        // The values before the wrong one are set, as one by one.
        r->setDynamicProperties(hodnoty);
        zavri();
        throw;
    }
    r->setDynamicProperties(hodnoty);
    zavri();
}

// ---------------------------------------------------------------- block definitions

std::wstring SouborBloku(const std::wstring& nazev)
{
    // No separator is added between folder and name, so the folder text has to end with one.
    return DejPodadresarZRegistru(REG_KLIC_VYXCUT, L"BLOKY", CESTA_INSTALL, false) + nazev +
           cad::kDrawingExtension;
}

// Returns the block from the drawing if it is there and otherwise inserts it from the file of the
// same name. If neither works the id is null and nothing is thrown, so callers must test it.
cad::ObjectId NactiBlok(const std::wstring& nazev, bool anotativni)
{
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.blockTable(), cad::OpenMode::Read, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít AcDbBlockTable pro čtení");
    cad::ObjectId id = tabulka->find(nazev);
    // Closed before the insertion, which adds a record to this same table.
    tabulka->close();
    if (id.isNull()) {
        const std::filesystem::path soubor = os::pathFromWide(SouborBloku(nazev));
        cad::ObjectId nove;
        if (cad::insertBlockFromFile(db, nazev, soubor, &nove) == cad::Status::Success)
            id = nove;
    }
    if (anotativni && !id.isNull()) {
        cad::BlockTableRecord* blok = nullptr;
        if (db.open(id, cad::OpenMode::Write, blok) != cad::Status::Success)
            VYX_THROW("Objekt nelze otevřít pro zápis (nastavení annotative)");
        // The record was opened here, so it is closed on the way out of an exception as well.
        try {
            NastavAnotativni(blok, true);
        } catch (...) {
            blok->close();
            throw;
        }
        blok->close();
    }
    return id;
}

// The new, empty definition is handed out in zaznam without being closed: the caller appends its
// entities and closes it.
cad::ObjectId VytvorBlok(cad::BlockTableRecord*& zaznam, const std::wstring& nazev)
{
    zaznam = nullptr;
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* tabulka = nullptr;
    if (cad::Status s = db.open(db.blockTable(), cad::OpenMode::Write, tabulka); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze otevřít pBlockTable pro zápis", static_cast<int>(s));
    auto novy = std::make_unique<cad::BlockTableRecord>(nazev);
    novy->setOrigin(cad::Point3d());
    cad::BlockTableRecord* b = novy.get();
    cad::ObjectId id;
    if (cad::Status s = tabulka->add(std::move(novy), &id); s != cad::Status::Success) {
        // The table must be closed on the failing path too, before the throw.
        tabulka->close();
        VYX_THROW_CODE("Nelze vytvořit pBlockRecord", static_cast<int>(s));
    }
    tabulka->close();
    zaznam = b;
    return id;
}

namespace {
// Opens the table for write even though it only searches, so both callers throw when the table
// cannot be had for write. An unknown name gives a null id.
cad::ObjectId NajdiBlok(const std::wstring& nazev)
{
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.blockTable(), cad::OpenMode::Write, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít pBlockTable pro zápis");
    cad::ObjectId id = tabulka->find(VelkymiCz(nazev), true);
    tabulka->close();
    return id;
}
} // namespace

// Two outcomes to tell apart: an unknown block returns a null id with zaznam null, while a block
// that exists but cannot be opened throws. On success the caller closes the record.
cad::ObjectId OtevriBlokProZapis(cad::BlockTableRecord*& zaznam, const std::wstring& nazev)
{
    zaznam = nullptr;
    cad::ObjectId id = NajdiBlok(nazev);
    if (id.isNull())
        return id;
    if (PracovniDatabaze().open(id, cad::OpenMode::Write, zaznam, true) != cad::Status::Success)
        VYX_THROW("Nelze otevřít pBlockTableRecord hledaného bloku pro zápis");
    return id;
}

cad::ObjectId DejIdBloku(const std::wstring& nazev)
{
    return NajdiBlok(nazev);
}

// Finds the first free name made of zaklad, an underscore and citac in hexadecimal. On return
// citac holds the number used, so a caller asking again before the block is added must raise it
// itself.
std::wstring NajdiVolneJmenoBloku(cad::SymbolTable* tabulkaBloku, const std::wstring& zaklad, int& citac,
                                  std::vector<cad::ObjectId>* nalezene)
{
    if (tabulkaBloku == nullptr)
        VYX_THROW("Nelze otevřít pBlockIterator");
    cad::Database* db = tabulkaBloku->database();
    // Block names are one name in any letter case, so the base is looked for in upper case.
    const std::wstring hledany = VelkymiCz(zaklad);
    std::vector<std::wstring> jmena;
    for (cad::ObjectId id : tabulkaBloku->records(true)) {
        const auto* blok = db ? dynamic_cast<const cad::BlockTableRecord*>(db->peek(id)) : nullptr;
        if (blok == nullptr)
            VYX_THROW("Nelze otevřít pBlockRecord");
        // Only names containing the base can clash with a candidate, since each candidate contains
        // it. The base may stand anywhere in the name, and nalezene receives such blocks as well.
        if (VelkymiCz(blok->name()).find(hledany) == std::wstring::npos)
            continue;
        jmena.push_back(blok->name());
        if (nalezene)
            nalezene->push_back(id);
    }
    // The value -1 asks for numbering from the start; another value goes on from where it stands.
    if (citac == -1)
        citac = 1;
    auto kandidat = [&] {
        wchar_t cislo[32];
        // The number is written in lower-case hexadecimal: 10 gives "_a" and 26 gives "_1a".
        std::swprintf(cislo, 32, L"%x", static_cast<unsigned>(citac));
        return zaklad + L"_" + cislo;
    };
    std::wstring jmeno = kandidat();
    // The names are in no particular order, so after each clash the whole list is searched again
    // with the next number. With X_2 and X_1 taken and citac 1, the candidates are X_1, X_2 and
    // X_3, and X_3 is returned.
    for (bool obsazeno = true; obsazeno;) {
        obsazeno = false;
        for (const std::wstring& j : jmena)
            if (cad::sameSymbolName(j, jmeno)) {
                obsazeno = true;
                ++citac;
                jmeno = kandidat();
                break;
            }
    }
    return jmeno;
}

// On true the attribute is open for write and the caller closes it; on false atribut is null and
// nothing found here stays open.
bool OtevriAtributProZapis(cad::BlockReference* reference, cad::Attribute*& atribut, const std::wstring& tag)
{
    atribut = nullptr;
    cad::Database* db = reference->database();
    if (db == nullptr)
        return false;
    for (cad::ObjectId id : reference->attributes()) {
        cad::Attribute* a = nullptr;
        if (db->open(id, cad::OpenMode::Read, a) != cad::Status::Success)
            continue;
        // Attributes are opened for read and only the matching one is upgraded. If the upgrade
        // fails, it is closed like the others and the search goes on.
        if (cad::sameSymbolName(a->tag(), tag) && a->upgradeOpen() == cad::Status::Success) {
            atribut = a;
            return true;
        }
        a->close();
    }
    return false;
}

// Call it after the reference has been turned, with the angle it had before: the difference
// between the two is what the attributes still have to move by.
bool OtocAtributy(cad::BlockReference* reference, double staryUhel)
{
    cad::Database* db = reference->database();
    if (db == nullptr)
        return false;
    const double uhel = reference->rotation() - staryUhel;
    const cad::Point2d stred(reference->position().x, reference->position().y);
    auto otoc = [&](const cad::Point3d& p) {
        // Turns about the insertion point in the XY plane and keeps Z. With insertion (10, 0), old
        // angle 0 and new angle 90 degrees, a point at (12, 0) moves to (10, 2).
        cad::Point2d q = cad::Point2d(p.x, p.y).rotatedBy(uhel, stred);
        return cad::Point3d(q.x, q.y, p.z);
    };
    for (cad::ObjectId id : reference->attributes()) {
        cad::Attribute* a = nullptr;
        if (db->open(id, cad::OpenMode::Write, a) != cad::Status::Success)
            continue;
        // The attribute takes the reference's angle itself, not the difference, so an angle of its
        // own is not kept.
        a->setRotation(reference->rotation());
        a->setPosition(otoc(a->position()));
        a->setAlignmentPoint(otoc(a->alignmentPoint()));
        a->close();
    }
    return false;
}

// ---------------------------------------------------------------- tables

cad::ObjectId VytvorTabulku(cad::Table*& tabulka, const CVyxTabulka& t, cad::BlockTableRecord* zaznam)
{
    tabulka = nullptr;
    if (!JeUcs2D())
        VYX_THROW(kUcs3d);
    OverZaznam(zaznam);
    cad::Database* db = zaznam->database();
    const int sloupcu = static_cast<int>(t.Sloupce.size());
    // Includes the title and header rows, so the running index radek below ends exactly at this
    // size.
    const int radku = t.PocetRadku();

    auto nova = std::make_unique<cad::Table>();
    nova->setSize(radku, sloupcu);
    nova->setPosition(t.Vlozeni);
    if (!t.TextovyStyl.isNull())
        nova->setTextStyle(t.TextovyStyl);
    if (!t.Hladina.isNull())
        nova->setLayer(t.Hladina);

    // The table style: kept once per drawing, an existing one is reused.
    cad::Dictionary* styly = nullptr;
    if (db->tableStyleDictionary().isNull() ||
        db->open(db->tableStyleDictionary(), cad::OpenMode::Write, styly) != cad::Status::Success)
        VYX_THROW("Nelze přidat styl tabulky do TableStyleDictionary");
    cad::ObjectId idStylu = styly->get(kStylTabulky);
    // A style already in the drawing is used as it is, with its own text style. The cells below
    // therefore carry t.TextovyStyl themselves.
    if (idStylu.isNull()) {
        auto styl = std::make_unique<cad::TableStyle>();
        styl->setTextStyle(t.TextovyStyl);
        cad::TableStyle* s = styl.get();
        if (styly->setAt(kStylTabulky, std::move(styl), &idStylu) == cad::Status::Success)
            s->close();
    }
    // Closed on both paths, whether the style was found or added.
    styly->close();
    nova->setTableStyle(idStylu);

    if (t.BilePozadi)
        nova->setBackgroundColor(cad::Color::fromRgb(255, 255, 255));
    NastavDleHladiny(nova.get(), db);
    for (int k = 0; k < sloupcu; ++k)
        nova->setColumnWidth(k, t.Sloupce[k].Sirka);

    // The white background is the default of every row; title and header then take their
    // own colours, data rows keep it.
    const cad::Color pozadiDat = t.BilePozadi ? cad::Color::fromRgb(255, 255, 255) : cad::Color::none();
    int radek = 0;
    if (t.VyskaTitulku != 0.0) {
        cad::Table::Cell c;
        c.text = t.Titulek;
        c.textHeight = t.VyskaTitulku;
        c.textStyle = t.TextovyStyl;
        c.alignment = t.ZarovnaniTitulku;
        c.contentColor = t.BarvaTitulku;
        c.backgroundColor = t.PozadiTitulku;
        c.leftMargin = t.VyskaDat;
        nova->setCell(radek, 0, c);
        // Merging needs at least two columns; a single one already spans the table.
        if (sloupcu > 1)
            nova->mergeCells(radek, 0, radek, sloupcu - 1);
        // Leaves one data text height above and one below the text: data 2.5 and title 5 give 10.
        // A header of 3.5 gives 8.5 by the same rule, and a data row gives 3 * 2.5 = 7.5.
        nova->setRowHeight(radek, 2 * t.VyskaDat + t.VyskaTitulku);
        ++radek;
    }
    if (t.VyskaHlavicky != 0.0) {
        for (int k = 0; k < sloupcu; ++k) {
            cad::Table::Cell c;
            c.text = t.Sloupce[k].Hlavicka;
            c.textHeight = t.VyskaHlavicky;
            c.textStyle = t.TextovyStyl;
            c.alignment = t.Sloupce[k].Zarovnani;
            c.contentColor = t.BarvaHlavicky;
            c.backgroundColor = t.PozadiHlavicky;
            c.leftMargin = t.VyskaDat;
            nova->setCell(radek, k, c);
        }
        nova->setRowHeight(radek, 2 * t.VyskaDat + t.VyskaHlavicky);
        ++radek;
    }
    // Two indexes run together: i counts the data rows of t and radek the rows of the drawn table,
    // which is ahead by the title and header.
    for (std::size_t i = 0; i < t.Radky.size(); ++i, ++radek) {
        const RadekTabulky& r = t.Radek(static_cast<int>(i));
        for (int k = 0; k < sloupcu; ++k) {
            // A merged row may carry fewer cells than columns; the rest stay empty.
            if (r.Sloucen && k >= static_cast<int>(r.Bunky.size()))
                continue;
            // A row that is not merged must have a cell for each column, or this throws. The table
            // is not appended yet, so the block record gets no half-filled one.
            const BunkaTabulky& b = t.Bunka(static_cast<int>(i), k);
            cad::Table::Cell c;
            c.text = b.Text;
            c.textHeight = t.VyskaDat;
            c.textStyle = t.TextovyStyl;
            c.alignment = b.Zarovnani;
            c.backgroundColor = pozadiDat;
            c.leftMargin = t.VyskaDat;
            nova->setCell(radek, k, c);
        }
        nova->setRowHeight(radek, 3 * t.VyskaDat);
        if (r.Sloucen && sloupcu > 1)
            nova->mergeCells(radek, 0, radek, sloupcu - 1);
    }

    cad::Table* tab = nova.get();
    cad::ObjectId id;
    if (cad::Status s = zaznam->appendEntity(std::move(nova), &id); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze přidat entitu acdbTable", static_cast<int>(s));
    // Runs once all cells, merges and heights are set and the table is in the record.
    tab->generateLayout();
    tab->close();
    tabulka = tab;
    return id;
}

// ---------------------------------------------------------------- arrows

cad::Point3d NakresliSipku(const cad::Point3d& zaklad, double vzdalenost, double uhel, cad::BlockTableRecord* zaznam,
                           cad::ObjectId hladina, bool obracene, bool mala)
{
    OverZaznam(zaznam);
    cad::Vector3d d(std::cos(uhel), std::sin(uhel), 0.0);
    // The shaft is 3.6 long and starts vzdalenost away from the base: with base (0, 0), distance 1
    // and angle 0 it runs from (1, 0) to (4.6, 0).
    const cad::Point3d blizky = zaklad + d * vzdalenost;
    const cad::Point3d vzdaleny = zaklad + d * (vzdalenost + 3.6);
    cad::Line* l = nullptr;
    VytvorUsecku(l, blizky, vzdaleny, zaznam, hladina);

    cad::Point3d hrot = vzdaleny;
    if (obracene) {
        hrot = blizky;
        // Direction and angle have to turn together, because the head below is computed from both.
        d = -d;
        uhel += cad::kPi;
    }
    const double delka = mala ? 1.0 : 2.0;
    for (double odklon : {cad::kPi / 6.0, -cad::kPi / 6.0}) {
        // Adding two unit vectors 30 degrees apart gives the direction halfway between them, so
        // each side of the head leaves the shaft at 15 degrees. For angle 0 the sum is about
        // (1.866, 0.5) and u about (0.966, 0.259); with length 2 and the tip at (4.6, 0) the side
        // ends near (2.67, -0.52).
        cad::Vector3d u = d + cad::Vector3d(std::cos(uhel + odklon), std::sin(uhel + odklon), 0.0);
        u = u / u.length();
        VytvorUsecku(l, hrot, hrot - u * delka, zaznam, hladina);
    }
    // The far end of the shaft is returned even when the head sits at the near end.
    return vzdaleny;
}

// Discards the message and its arguments, so the attribute warnings above produce no output.
int LadiciVypis(const wchar_t*, ...)
{
    return 0;
}
