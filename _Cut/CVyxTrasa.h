// The route: one line of a designed network. Its ordered break points (each but the last
// owning the section to the next), stations, break names and texts, casings, profile
// settings and three interval lists; its record and its repair. Service connections derive
// from it (CVyxPripojka.h); the queries live in CVyxTrasaDotazy.cpp.
#pragma once

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxRez.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CVyxChranicka;
class CVyxLomBod;
class CVyxSit;
struct KandidatMonitoru;
namespace cad { class Polyline; class BlockReference; }

// A break point offered for picking: its plan position, the radius of its section (0 for a
// straight one and for the last point) and its label "name - station".
struct CVyxKandidat {
    cad::Point2d poloha;
    double oblouk = 0.0;
    std::wstring popis;
};

// The candidates of one route and a polyline through them (in no drawing), owned.
struct CVyxKandidatTrasy {
    CVyxKandidatTrasy();
    ~CVyxKandidatTrasy();
    CVyxKandidatTrasy(const CVyxKandidatTrasy&) = delete;
    CVyxKandidatTrasy& operator=(const CVyxKandidatTrasy&) = delete;

    std::vector<CVyxKandidat> kandidati;
    CVyxTrasa* trasa = nullptr;
    std::unique_ptr<cad::Polyline> krivka;
};

// The nodes of the routes' lists of break points: a project makes and frees them by the ten
// thousand, so they come from the model's shared blocks (CVyxTrasa.cpp).
void* DejUzelLomu(std::size_t bajtu);
void VratUzelLomu(void* p, std::size_t bajtu) noexcept;

template <class T>
struct AlokatorLomu {
    using value_type = T;
    AlokatorLomu() = default;
    template <class U>
    AlokatorLomu(const AlokatorLomu<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(DejUzelLomu(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { VratUzelLomu(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const AlokatorLomu<U>&) const noexcept
    {
        return true;
    }
};

class CVyxTrasa : public CVyxBaseCont {
public:
    static constexpr uint32_t DRUH = ccTrasa;
    using SeznamLomu = std::list<CVyxLomBod*, AlokatorLomu<CVyxLomBod*>>;

    using Misto = SeznamLomu::iterator;
    static constexpr uint8_t VERZE = 6;

    // A new route of the new-route dialog, of splitting and of automatic building: the
    // network's next route number, the given subtype, texts and profile settings. A
    // break-name prefix that cannot name every number of the renumbering is refused
    // (CVyxException with ChybaPredponyLomu) before the network gives a number.
    CVyxTrasa(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu, int32_t podtyp,
              const CVyxRez& rez, const std::wstring& popis, const std::wstring& so);
    // A new connection (or imported route): the network's subtype, profile settings and
    // SO/PS text of the kind, no description.
    CVyxTrasa(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu, uint32_t druh = ccTrasa);
    // Reading: empty texts; the record supplies the route number.
    CVyxTrasa(CVyxSit* sit, uint32_t druh);
    // Deletes the break points (each deletes its own section).
    ~CVyxTrasa() override;

    using CVyxObj::GetSit;
    using CVyxObj::GetTrasa;
    CVyxBaseSit* GetSit() override;                                       // slot 6
    CVyxTrasa* GetTrasa() override { return this; }                       // slot 8
    CVyxTer* GetTer(const cad::Point2d& bod) override;                    // slot 14
    const int32_t* GetTypSite() const override;                           // slot 15
    int32_t GetPodtypSite() const override { return m_iPodtyp; }          // slot 16
    bool IsGravitacni() const override;                                   // slot 19
    bool IsTlakova() const override;                                      // slot 20
    bool PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni,
                            uint32_t maska) override;                     // slot 25
    bool ProjdiBody(fceBaseBod& fce, uint32_t navstevy) override;         // slot 26
    bool ProjdiUseky(fceBaseUsek& fce) override;                          // slot 27
    // The plan lines and manhole circles; the 3D pipes and manholes (CVyxSituace.cpp).
    void VykresliSituaci(CVyxTrans& transakce) override;                 // slot 37
    void Vykresli3D(CVyxTrans& transakce) override;                      // slot 38
    void VykresliRez(int a, int b) override;                              // slot 39
    bool IsPrazdny() const override { return m_Lomy.empty(); }            // slot 40
    void PopisVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t priznaky,
                       uint32_t maska) override;                          // slot 41
    void SouradniceDoAcadu(const VolbyVystupu& volby, CVyxTabulka& tabulka) override;  // slot 42
    void SouradniceDoCsv(const VolbyVystupu& volby, std::wostream& proud) override;
    void TrasyDoCsv(const VolbyVystupu& volby, std::wostream& proud, SouhrnDelek& souhrn, bool hlavicka) override;
    void VykopyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka) override;
    void SachtyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka) override;
    void RegenerujNiveletyPripojek(bool interpolovat, bool proPripojky) override;  // slot 47
    void PrejmenujPripojky(int8_t filtr, const std::wstring& zaklad, int32_t prvniCislo) override;  // slot 48
    bool IsOwnId(uint64_t id) const override;                             // slot 49
    void NastavHodnotyRezu(const CVyxRez& rez, uint32_t skupiny) override;  // slot 50
    void NastavHloubkuNivelety(double hloubka, int vrstva, CVyxBod* od, CVyxBod* po) override;
    void NastavSklonNivelety(double sklon, bool vpred, double vyska, CVyxBod* od, CVyxBod* po) override;
    bool AutoSR() override;                                               // slot 53
    int64_t GetPocet() const override { return int64_t(m_Lomy.size()); }  // slot 54
    // Throws "Pro CVyxTrasa je irelenvantní".
    virtual void NepodporovanaOperace();                                  // slot 56
    // Repair of the route's data: links, duplicate break points, sections, flags, terrain
    // points and connections; options 0x1 check terrain points, 0x20 drop automatic ones,
    // 0x80 interpolate the terrain layers.
    virtual void Regeneruj(uint32_t volby);                               // slot 57
    void Serialize(os::Archive& ar) override;                             // slot 2

    // --- break-point list
    // Creates a break point at the position and appends it.
    CVyxLomBod* PridejLom(const cad::Point2d& poloha);
    // Appends a break point (the route becomes its parent).
    CVyxLomBod* PripojLom(CVyxLomBod* bod);
    // Inserts a new break point after the place; the end of the list throws.
    Misto VlozLomZa(Misto misto, const cad::Point2d& poloha);
    // Inserts a break point on the point's section at the station.
    CVyxLomBod* VlozLomNaStaniceni(CVyxLomBod* bod, double staniceni);
    void NavazPredchozi(Misto misto);
    void NavazNasledujici(Misto misto);
    void PrepocitejStaniceni(Misto misto);
    void PrepocitejStaniceni() { PrepocitejStaniceni(m_Lomy.begin()); }
    // Every break point from the start point on is numbered automatically, from 0.
    void PrecislujAutomaticky(CVyxLomBod* start = nullptr);
    Misto NajdiMisto(const CVyxLomBod* bod);
    // One candidate per break point in route order, appended.
    void SeznamBodu(std::vector<CVyxKandidat>& seznam);
    // The same into the record, each also a vertex of its polyline (arc value as bulge).
    void SeznamBoduSKrivkou(CVyxKandidatTrasy& zaznam);

    // --- texts
    void NastavNazevLomuPodleTrasy();
    // A prefix that cannot name the route's points is refused (CVyxException with
    // ChybaPredponyLomu) and the prefix and names stay as they were.
    void NastavNazevLomu(const std::wstring& predpona);
    // Whether break names of the prefix fit their field with every number the renumbering
    // gives (three digits at most).
    static bool PredponaPojmenujeLomy(const std::wstring& predpona);
    // The refusal of such a prefix for this route, or for a route of the name.
    std::wstring ChybaPredponyLomu(const std::wstring& predpona) const;
    static std::wstring ChybaPredponyLomu(const std::wstring& predpona, const std::wstring& nazevTrasy);
    void NastavPopis(const std::wstring& popis);
    void NastavSO(const std::wstring& so);
    int32_t GetPriponaBloku() const { return m_iPriponaBloku; }
    void SetPriponaBloku(int32_t pripona) { m_iPriponaBloku = pripona; }

    // --- material
    // The project's default material of the network kind and its profile for the kind's
    // default size. A missing default material is asked for (and added or chosen) only
    // when zeptat; a route being read takes quietly what the project holds.
    void NastavVychoziMaterial(bool zeptat = true);
    // Missing material or profile links from the network.
    void DoplnMaterialZeSite();
    // A route handed to another network before it holds data of its own takes the new
    // network's label type and pipe (its sections too), as a route made there has them.
    void PrevezmiVychoziSite();

    // Numbers and renames the break points from the start point on (all when none).
    void PrecislujLomy(CVyxLomBod* start = nullptr);
    // Fills the unset levels of the inner break points linearly by station between the
    // nearest set ones (grade levels only); nothing without levels at both ends or with
    // two break points.
    void InterpolujNiveletu();
    // The levels of the break points in route order as InterpolujNiveletu fills them, the
    // route left as it is (NEZADANO where it fills none). With napojeni, a first point
    // that is a mouth without a level first takes the level its joint has on the joined
    // route's filled grade line, as it will once that route is filled.
    std::vector<double> DoplnenaNiveleta(bool napojeni = false) const;
    // Casings laid on the route, owned.
    std::vector<CVyxChranicka*>& GetChranicky() { return m_Chranicky; }
    const std::vector<CVyxChranicka*>& GetChranicky() const { return m_Chranicky; }
    // Removes the casing from the list, deletes it and marks the route changed (0x004).
    void SmazChranicku(CVyxChranicka* chranicka);

    // --- removing break points, label boundaries (CVyxPresunBodu.cpp)
    // The break point asks about its links (CVyxLomBod::Odstran); then it leaves the list.
    // False when the user declined or the point is not the route's.
    bool OdstranLom(CVyxLomBod* bod);
    // Deletes, each with its word on the command line, the casings left of no length: where
    // the route comes back to a place, two of its points stand there, and a casing may end
    // up running between them.
    void SmazChranickyBezDelky();
    // Deletes the break point and takes it out of the list; stations, names, extents and
    // label boundaries follow (marked 1); a casing it leaves of no length goes with a word.
    void SmazLom(CVyxLomBod* bod);
    // The stretch between the two points (none: the route's start, end) changed its length
    // by the difference: the label boundaries and datum changes behind it move with it.
    // A break point inside the stretch (one moved aside) is given by its station before and
    // after the change: what stood at it stays at it.
    void PosunStaniceniPopisu(CVyxLomBod* predchozi, CVyxLomBod* dalsi, double zmena,
                              const std::pair<double, double>* vnitrni = nullptr);
    // Puts a datum change that lies a rounding off a break point's station onto it.
    void PrichytZlomySR();

    CVyxSit* GetSitTrasy() const;
    SeznamLomu& GetLomy() { return m_Lomy; }
    const SeznamLomu& GetLomy() const { return m_Lomy; }
    // Throw "Vector je prázdný, nelze vrátit prvek" on an empty route.
    CVyxLomBod* PrvniLomBod() const;
    CVyxLomBod* GetPosledniBod() const;
    // The station of the last break point.
    double GetKonecneStaniceni() const;

    const std::wstring& GetNazevLomu() const { return m_strNazevLomu; }
    void SetNazevLomu(const std::wstring& predpona) { m_strNazevLomu = predpona; }
    const std::wstring& GetPopis() const { return m_strPopis; }
    void SetPopis(const std::wstring& popis) { m_strPopis = popis; }
    const std::wstring& GetSO() const { return m_strSO; }
    void SetSO(const std::wstring& so) { m_strSO = so; }
    void SetPodtypSite(int32_t podtyp) { m_iPodtyp = podtyp; }
    uint16_t GetCisloTrasy() const { return m_uCisloTrasy; }
    void SetCisloTrasy(uint16_t cislo) { m_uCisloTrasy = cislo; }
    uint64_t GetId() const;
    // Increments the signed 8-bit break-point counter (127 is followed by -128) and
    // answers the new value; a new break point keeps it as its order number.
    int8_t DalsiPocitadloLomu();
    // An order number no break point of the route holds: the counter's next value that is
    // free, and once all 256 of its values are held, the first free one beyond them.
    int16_t VolnePoradi();
    // The points, already in the route's list and in its order, take order numbers that
    // no other point of the route holds (they come from another route, whose numbers
    // repeat this one's).
    void PridelPoradi(const std::vector<CVyxLomBod*>& body);
    // After a read: of points that share an order number (a file saved while points moved
    // into a route kept their old numbers), the first keeps it, the later ones take free
    // numbers.
    void OdstranOpakovanaPoradi();
    int8_t GetPocitadloLomu() const { return m_iPocitadloLomu; }
    void SetPocitadloLomu(int8_t hodnota) { m_iPocitadloLomu = hodnota; }
    bool IsRezVykreslen() const { return m_bRezVykreslen; }
    void SetRezVykreslen(bool vykreslen) { m_bRezVykreslen = vykreslen; }
    // After a read: drawn when the current drawing holds the route's profile block (none
    // without a drawing).
    void ZjistiVykreslenyRez();
    CVyxRez& GetRez() { return m_Rez; }
    const CVyxRez& GetRez() const { return m_Rez; }
    // The interval list of a band 0-2.
    CVyxSeznamUseku& GetSeznamUseku(int pas) { return *m_Seznamy.at(std::size_t(pas)); }
    SeznamyUseku& GetSeznamyUseku() { return m_Seznamy; }

    // --- Queries, ranges and highlighting (CVyxTrasaDotazy.cpp) ---
    // Zooms to the route's extents (the zoom switch) and highlights it.
    void UkazVSituaci(bool zoom, int hodnota) override;                   // slot 17
    // Goes to the editor and zooms to the drawn profile; when its reference is gone it says
    // "Pro trasu není vykreslen řez, nejprve vykreslete řez!" and forgets the drawn mark.
    void UkazVRezu(bool zoom, int hodnota) override;                      // slot 18
    void InterpolujTereny(int vrstva) override;                           // slot 33
    // InterpolujTereny, then a derived height outside every stretch between two anchors
    // (fixed points, and the first break point while its height is an interpolated one) is
    // none: the anchor it came from went.
    void PrepocitejTereny(int vrstva) override;
    // The same for the stretches through one point of the route only (between the fixed
    // heights nearest on either side), and with `jenPred` for their points before it only:
    // a split's old part and a join's first route, whose other heights stay as they were.
    void PrepocitejTerenyKolem(CVyxBod* bod, int vrstva, bool jenPred = false);
    // Whether a point of the route has a fixed height in the layer.
    bool MaPevnyTeren(int vrstva);
    // The row of manhole diagrams of a sewer route, 20 apart; the point goes 20 down.
    void VykresliSachtoveHodiny(cad::BlockTableRecord* zaznam, cad::Point3d& bod) override;  // slot 34
    void VymazPridaneBody(int32_t puvod) override;                        // slot 36

    // The place of the break point, or the end of the list.
    SeznamLomu::iterator NajdiLom(const CVyxLomBod* bod);
    // The place after the break point, searched from the end; the start when absent.
    SeznamLomu::iterator NajdiLomOdKonce(const CVyxLomBod* bod);
    // The first break point at the position (settings' tolerance), none and the end when absent.
    std::pair<SeznamLomu::iterator, CVyxLomBod*> NajdiLomVBode(const cad::Point2d& poloha);
    bool NajdiMistoLomu(const cad::Point2d& poloha, SeznamLomu::iterator& misto);
    // The place of the break point a candidate of this route's own record stands for: by
    // its order, since a route may pass one position twice; by position otherwise.
    bool NajdiMistoLomu(const CVyxKandidatTrasy& zaznam, const CVyxKandidat* kandidat, SeznamLomu::iterator& misto);
    // The place of the break point whose section holds the station; false outside the
    // route; "Zjištěna nehomogenita v datech" when no section does.
    bool NajdiUsekStaniceni(double staniceni, SeznamLomu::iterator& misto);
    // The plan point at a station.
    cad::Point2d BodNaStaniceni(double staniceni);
    // Extents of the break points widened by 7 % of the larger side; false when empty.
    bool PrepocitejRozsah();

    // Ranges of sections: from the from-point's place (the first when none) up to and
    // including the to-point's (the last when none).
    void NastavMaterialUseku(CVyxLomBod* od, CVyxLomBod* po, CVyxMaterial* material);
    void NastavDimenziUseku(CVyxLomBod* od, CVyxLomBod* po, int32_t dn);
    void NastavLozeUseku(CVyxLomBod* od, CVyxLomBod* po, class CVyxUlozeni* loze);
    void NastavObsypUseku(CVyxLomBod* od, CVyxLomBod* po, class CVyxUlozeni* obsyp);

    void InterpolujVsechnyTereny();
    // Clears the layer's height wherever its origin flag has a bit of the mask; the heights
    // derived from the cleared ones follow (PrepocitejTereny).
    void VymazVyskyTerenu(int vrstva, int32_t maska);

    // A temporary polyline through the break points with markers; colour -1 by kind.
    void UkazTrasu(int barva, int faktorSirky);
    void UkazUsekTrasy(double odStaniceni, double doStaniceni, int barva);
    // --- end of queries ---

    // --- Grade line (CVyxNiveleta.cpp) ---
    // The constant slope along this route and, right after each break point gets its
    // level, along every route joined to it as a branch; a route already listed is left
    // alone (rings). With a level other than -1000 the first break point takes it first.
    // Works through its own stack, so deep branch trees cannot exhaust the call stack.
    void NastavSklonVcetneOdbocek(std::vector<CVyxTrasa*>& navstivene, double sklon, double vyska);
    // The slope between the break point at `od` and the one before `za`, forwards from the
    // first or back from the last; with `spadiste` the far point keeps its former level as a
    // drop. Throws "Počáteční nebo koncový bod trasy nemá niveletu"; false for an empty
    // stretch.
    bool NastavSklonMeziBody(Misto od, Misto za, double sklon, bool vzad, bool spadiste);
    // The lowest set grade level and the highest shown terrain height of the break points
    // and of the terrain points of their sections; -1000 where none is set.
    void GetRozsahVysek(double& nejnizsiNiveleta, double& nejvyssiTeren) const;
    // Both end points have a height on "UT" or "PT".
    bool MaTerenVKoncich() const;
    // The route has break points and both ends have a grade level.
    bool MaNiveletuVKoncich() const;
    // The slope of the whole route in per mille, -1000 without levels at the ends or length.
    double GetSklon() const;
    // --- end of grade line ---

    // --- Reversing, splitting and joining (CVyxTrasaOperace.cpp) ---
    // Reverses the flow direction. A mouth at the old start asks whether the receiving
    // route is reversed too (split first when the mouth is at an inner point); that chain
    // runs on a work list, each route of it once. False, with nothing changed, when the
    // branch links of the last point are inconsistent.
    bool ObratStoku();
    // Splits the route at an inner break point (picked in the drawing unless given): the
    // points after it form a new route of the network whose start flows into it. The new
    // route, or null.
    CVyxTrasa* RozdelTrasu(CVyxLomBod* bod, bool dany);
    // Offers the routes of the network sharing an end point with this one in the route
    // picker and joins the chosen one; true when two routes were joined. One of the two is
    // deleted (this one when the chosen route leads into it): `zbyla` gets the route left.
    // A service connection joins nothing (false, nothing asked).
    bool VyberASpojTrasy(CVyxTrasa** zbyla = nullptr);
    // --- end of reversing, splitting and joining ---

    // --- Profile drawing (CVyxRezVykres.cpp) ---
    void VykresliHlavickuRezu(cad::BlockTableRecord* blok);
    void VykresliObrazRezu(cad::BlockTableRecord* blok);
    void VykresliVyskovePasy(cad::BlockTableRecord* blok);
    void VykresliPasyPozemku(cad::BlockTableRecord* blok);
    void VykresliPasyUseku(cad::BlockTableRecord* blok);
    void VykresliCislaLomu(cad::BlockTableRecord* blok);
    void VykresliKrizeniRezu(cad::BlockTableRecord* blok);
    void VykresliChranicky(cad::BlockTableRecord* blok);
    // Erases the drawn block with all its references.
    void SmazRez() override;                                              // slot 32
    // The first reference of the drawn block opened for write (closed with the flag).
    bool OtevriReferenciRezu(cad::BlockReference*& reference, bool zavrit);
    // False when there is no drawn reference or the user cancels the drawing; a moved
    // reference is asked about (take its place as the insertion point, move it back).
    bool KontrolujPolohuRezu(cad::BlockReference*& reference);
    // The same, telling the two refusals apart.
    enum class StavRezu { VPoradku, Nevykreslen, Zruseno };
    StavRezu OverPolohuRezu(cad::BlockReference*& reference);
    void ZoomujNaRez();
    // Where the drawn profile stands: its reference's position (the user may have moved
    // it), else the insertion point.
    cad::Point2d PolohaRezu();
    // The view on the whole drawn profile sheet, without margin, the sheet's origin at the
    // given point (where its reference stands).
    void ZoomNaProfil(const cad::Point2d& pocatek);
    // Highlights in plan the stretch of an interval list (0-2) that begins at the station.
    void UkazUsekTabulky(int pas, double staniceni);
    // Lowest and highest terrain height of the route's points.
    bool GetRozsahTerenu(double& nejnizsi, double& nejvyssi) const;
    // --- end of profile drawing ---
    // Adds the plan length of each section to the map under its profile's size number
    // (CVyxSitExport.cpp).
    void SectiDelkyProfilu(std::map<int32_t, double>& delky) const;
    // The key of the route label: the network id, the route number, 0xFFFF.
    uint64_t KlicPopisuTrasy() const;
    // The route label's text for the route-list flags, and the section it stands at with
    // the distance from that section's start (none for a route without sections).
    std::wstring SestavPopisTrasy(int32_t nastaveni, CVyxUsek*& kotva, double& odsazeni) const;

    // --- Editing break points in the drawing (CVyxTrasaEditace.cpp) ---
    // Each asks on the command line until Esc (where it edits more than once) and answers
    // whether the route changed; the in/out node is where the user stopped.
    bool PosunUzel(CVyxLomBod*& uzel);
    bool VyberUzel(CVyxLomBod*& uzel);
    // Keeps at least two break points; a connection's first point is never offered.
    bool VymazLom(CVyxLomBod*& uzel);
    bool VlozLom(CVyxLomBod* start);
    // After an insertion: a real bend regenerates the previous section's terrain points;
    // on the straight line the points beyond the new point go to its section. Then the
    // route's terrain layers are derived again (the new point has none of its own).
    void UpravBodyPoVlozeniLomu(Misto misto);
    void PrepocitejTerenyPoVlozeni();
    // The new section takes material and profile of the previous (else the next) section.
    void PrevezmiMaterialSouseda(Misto misto);
    bool VlozLomVRezu(CVyxLomBod*& posledni);
    bool VlozLomStanicenim(CVyxLomBod*& posledni);
    // A station picked in the drawn profile, snapped to a break or terrain point within
    // 0.20 m; false when cancelled.
    bool VlozLomNivelety(double& staniceni);
    bool VlozTerenniBod(CVyxBod* start, CVyxBod*& posledni);
    // Validates the picked section; no arc is built.
    bool PridejOblouk(CVyxLomBod* start);
    // The break points at their places in the drawn profile, labelled "name - station".
    void SeznamBoduVRezu(std::vector<KandidatMonitoru>& kandidati);
    // --- end of editing ---

    // --- Casings and label boundaries (CVyxChranickyTrasy.cpp) ---
    // Casings between two picked points of the route until Esc; true when one was added.
    bool PridejChranicku();
    // A casing of the route between the points, registered at both; it takes the start
    // section's material and the profile one size up.
    CVyxChranicka* VytvorChranicku(CVyxBod* od, CVyxBod* po);
    void ZkontrolujChranicky() override;                                  // slot 35
    // Deletes the casing when it is the route's (marked 4); otherwise nothing.
    void VymazChranicku(CVyxChranicka* chranicka);
    // Boundaries of the interval list (0-2) picked from the station on, until Esc, each
    // with the text of its stretch.
    void VlozRozhraniPopisu(int seznam, double staniceni);
    // --- end of casings and label boundaries ---

    // --- Entry and picking in the drawing (CVyxTrasaVyber.cpp) ---
    // Picks the break points of an empty route: nothing is kept when the first or the second
    // pick is cancelled; a pick on the previous point is ignored.
    void ZadejNovouTrasu();
    // Picks further break points after the last one; a pick on a section or break point of
    // another route of the network joins this route there as a branch and ends the picking.
    void PridejBodyTrasy();
    // A section for a new break point (start point none: the first): true with the place of
    // the break point that starts it.
    bool VyberUsek(CVyxLomBod* start, Misto& misto);
    // A point on the route with the cursor put on `kurzor`: the prompt's status, on a point
    // 5100 with the place of the section's start and the point, -5001 when unresolved. With
    // a first pick (its position, and the break point starting its section, or found by
    // the position) the route part between the two picks is shown.
    int ZadejBodNaTrase(const cad::Point2d& kurzor, Misto& misto, cad::Point2d& bod, const wchar_t* vyzva,
                        bool vrchol, const cad::Point2d* prvniBod = nullptr, const CVyxBod* prvniLom = nullptr);
    // A station picked in the drawn profile; the prompt's status.
    int ZadejStaniceniVRezu(double& staniceni, const wchar_t* vyzva);
    // A new terrain point on the route from the base break point (none: the first).
    int ZadejTerenniBod(CVyxLomBod* zaklad, Misto& misto, cad::Point2d& bod);
    // --- end of entry and picking ---

protected:
    // The casings, then the break points: a connection calls it from its own destructor, so
    // that its points ask a connection, not what is left of one, for its joint.
    void UvolniBody();

private:
    // Takes the point out of the list and deletes it: the heir takes its connections,
    // casings and crossings, the section before it the terrain points it now runs through.
    void OdeberLom(Misto misto, CVyxLomBod* dedic);
    void NastavTypPopisu();

    std::wstring m_strNazevLomu;
    std::wstring m_strPopis;
    std::wstring m_strSO;
    int32_t m_iPodtyp = 0;
    SeznamLomu m_Lomy;
    bool m_bRezVykreslen = false;
    uint16_t m_uCisloTrasy = 0;
    int8_t m_iPocitadloLomu = 0;
    int32_t m_iPriponaBloku = 0;
    std::vector<CVyxChranicka*> m_Chranicky;
    CVyxRez m_Rez;
    SeznamyUseku m_Seznamy;   // surface types, land parcels, municipality / cadastral area
};

// Joins B onto A where their ends meet (B reversed or the roles swapped first when needed):
// B's points, links, connections, casings and interval lists go to A and B is deleted.
// False when the ends don't meet or B cannot be reversed. `zbyla` gets the route left (A,
// or B when the roles were swapped), untouched on false.
bool SpojTrasy(CVyxTrasa* a, CVyxTrasa* b, CVyxTrasa** zbyla = nullptr);

// The drawing's preparation before output, installed by the module (its settings object
// keeps the ids); without one the drawing counts as prepared.
void NastavPripravuVykresu(bool (*priprava)());
bool PripravVykresModelu();

// The route page's "Přidej...": control goes to the drawing, an empty route is entered
// anew and any other continued at its end, and control comes back to the main dialog
// (also when an exception passes).
void ZadejBodyVeVykresu(CVyxTrasa& trasa);
