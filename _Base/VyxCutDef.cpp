/*
 * Holds the data of the network kinds in tables keyed by the kind number and answers lookups in
 * them. The lookups by kind share najdi, which raises an error for an unknown kind. The table of
 * default materials and profiles can change at run time: setters overwrite its rows,
 * NactiVychoziSite fills it from the registry and UlozVychoziSite writes it out. Loading has to
 * come before saving, or the built-in values would replace the stored ones.
 */
#include "_Base/VyxCutDef.h"

#include "_Spolecny/CVyxFunkce.h"

// The index given to NazevHladiny picks an entry here. Each entry must contain "%ls", the place
// where the abbreviation of the kind goes.
const std::array<const wchar_t*, 6> FormatyHladinSite = {
    L"%ls_trasy_geometrie", L"%ls_přípojky_geometrie", L"%ls_trasy_popis_lomy",
    L"%ls_trasy_popis_úseky", L"%ls_trasy_popis", L"%ls_přípojky_popis",
};

// A new kind needs a row here and in the type, parameter and default-material tables, because
// their lookups throw when the row is missing. A row in kHodnoty is needed only when its defaults
// are to be kept in the registry.
const TabulkaDruhu TabulkaDruhuSiti = {
    {SIT_KAN_SPL, {L"Kanalizace splašková", L"Kan.spl.", L"S", 1010, L"KS", true, L"Stoka", {40, 30, 41, 41, 41, 31}}},
    {SIT_KAN_DEST, {L"Kanalizace dešťová", L"Kan.dešť.", L"D", 1011, L"KD", true, L"Stoka", {240, 230, 241, 241, 241, 231}}},
    {SIT_KAN_JEDN, {L"Kanalizace jednotná", L"Kan.jedn.", L"J", 1012, L"KJ", true, L"Stoka", {240, 230, 241, 241, 241, 231}}},
    {SIT_VODA, {L"Vodovod", L"Voda", L"V", 1013, L"VODA", false, L"Řad", {160, 152, 161, 161, 161, 153}}},
    {SIT_PLYN, {L"Plynovod", L"Plyn", L"P", 1014, L"PLYN", false, L"Řad", {90, 80, 91, 91, 91, 81}}},
    {SIT_TEPLO, {L"Teplovod", L"Tpl", L"T", 1015, L"TPL", false, L"Řad", {20, 20, 120, 120, 120, 120}}},
    {SIT_ELEKTRO, {L"Elektro", L"Elektro", L"E", 1016, L"EL", false, L"Trasa", {12, 12, 13, 13, 13, 13}}},
    {SIT_SLABO, {L"Slaboproud", L"Slabo", L"S", 1017, L"SLB", false, L"Trasa", {214, 214, 215, 215, 215, 215}}},
    {SIT_OSTATNI, {L"Ostatní", L"Ostatni", L"O", 1018, L"O", false, L"Trasa", {240, 230, 241, 241, 241, 231}}},
    {SIT_KOLEKTOR, {L"Kolektor", L"Kolektor", L"", 1019, L"", false, L"Trasa", {0, 0, 120, 120, 120, 120}}},
};

namespace {
const std::array<const wchar_t*, 3> kKanalizace = {L"Gravitační", L"Tlaková", L"Podtlaková"};
// With null labels VychoziNazevXSite uses the full name whatever the subtype.
const std::array<const wchar_t*, 3> kZadne = {nullptr, nullptr, nullptr};
}

// Labels and symbols are both indexed by subtype 0 to 2, so their order must match. Sewers and
// water use one symbol for subtypes 1 and 2.
const TabulkaTypu TabulkaTypuSiti = {
    {SIT_KAN_SPL, {kKanalizace, L"Typ kanalizace", {L"vyxc_zn_kan_spl", L"vyxc_zn_kan_tlak", L"vyxc_zn_kan_tlak"}, 1, 0}},
    {SIT_KAN_DEST, {kKanalizace, L"Typ kanalizace", {L"vyxc_zn_kan_dest", L"vyxc_zn_kan_tlak", L"vyxc_zn_kan_tlak"}, 1, 0}},
    {SIT_KAN_JEDN, {kKanalizace, L"Typ kanalizace", {L"vyxc_zn_kan_jedn", L"vyxc_zn_kan_tlak", L"vyxc_zn_kan_tlak"}, 1, 0}},
    {SIT_VODA, {{L"Pitná", L"Požární", L"Užitková"}, L"Typ vodovodu", {L"vyxc_zn_voda_pitna", L"vyxc_zn_voda_uzit", L"vyxc_zn_voda_uzit"}, 1, 0}},
    {SIT_PLYN, {{L"NTL", L"STL", L"VTL"}, L"Tlaková úroveň", {L"vyxc_zn_plyn_nt", L"vyxc_zn_plyn_st", L"vyxc_zn_plyn_vt"}, 1, 1}},
    {SIT_TEPLO, {{L"Teplovod", L"Horkovod", L"Parovod"}, L"Typ", {L"vyxc_zn_teplovod", L"vyxc_zn_horkovod", L"vyxc_zn_parovod"}, 1, 0}},
    {SIT_ELEKTRO, {{L"NN", L"VN", L"VVN"}, L"Napětí", {L"vyxc_zn_el_nn", L"vyxc_zn_el_vn", L"vyxc_zn_el_vvn"}, 1, 1}},
    {SIT_SLABO, {kZadne, nullptr, {L"vyxc_zn_el_slabo", nullptr, nullptr}, 0, 0}},
    {SIT_OSTATNI, {kZadne, nullptr, {L"vyxc_zn_ost", nullptr, nullptr}, 0, 0}},
    {SIT_KOLEKTOR, {kZadne, nullptr, {L"vyxc_zn_kolektor", nullptr, nullptr}, 0, 0}},
};

// CVyxNastav copies this table into m_Faktory when it loads, while VychoziHloubka reads it here,
// so a change to that copy does not reach the default depth.
const TabulkaParametru TabulkaParametruSiti = {
    {SIT_KAN_SPL, {0.8f, 0, 0}}, {SIT_KAN_DEST, {0.8f, 0, 1}}, {SIT_KAN_JEDN, {0.8f, 0, 1}},
    {SIT_VODA, {1.3f, 1, 2}},    {SIT_PLYN, {1.0f, 1, 2}},     {SIT_TEPLO, {0.5f, 1, 2}},
    {SIT_ELEKTRO, {0.5f, 1, 3}}, {SIT_SLABO, {0.5f, 1, 3}},    {SIT_OSTATNI, {1.0f, 2, 1}},
    {SIT_KOLEKTOR, {1.0f, 2, 3}},
};

// Not const, because the setters write into it. These values stand until the registry or a setter
// replaces them; SIT_OSTATNI has no registry values and so begins with this row at each start.
TabulkaVychozichMaterialu VychoziVuvuvadazSiti = {
    {SIT_KAN_SPL, {L"PVC SN 8", 16}},      {SIT_KAN_DEST, {L"PVC SN 8", 17}},
    {SIT_KAN_JEDN, {L"PVC SN 8", 17}},     {SIT_VODA, {L"PE 100, RC 11", 11}},
    {SIT_PLYN, {L"PE 100, RC 11", 8}},     {SIT_TEPLO, {L"PE 100, RC 11", 13}},
    {SIT_ELEKTRO, {L"PE 100, RC 11", 5}},  {SIT_SLABO, {L"PE 100, RC 11", 5}},
    {SIT_OSTATNI, {L"PE 100, RC 11", 5}},  {SIT_KOLEKTOR, {L"PVC SN 8", 19}},
};

// Slopes in per mille, indexed by the slope class of a kind's parameters.
const std::array<float, 4> SklonyPripojek = {20.0f, 10.0f, 3.0f, 0.0f};

std::wstring DruhSite::NazevHladiny(int i) const
{
    // An index outside 0 to 5 makes at() throw. With the abbreviation "KS", index 1 gives
    // "KS_přípojky_geometrie"; the 3 characters replaced are the "%ls".
    std::wstring format = FormatyHladinSite.at(static_cast<std::size_t>(i));
    std::size_t pos = format.find(L"%ls");
    return format.replace(pos, 3, zkratka);
}

namespace {

template <class Map>
auto& najdi(Map& map, int32_t druh, const char* zprava)
{
    // Searching with find keeps an unknown kind from adding an empty row, as operator[] would. The
    // returned reference points into the table itself, which is how the setters can assign through
    // it; a const table gives a const reference.
    auto it = map.find(druh);
    if (it == map.end())
        VYX_THROW(zprava);
    return it->second;
}

} // namespace

const DruhSite& DejDruhSite(int32_t druh)
{
    return najdi(TabulkaDruhuSiti, druh, "Nenalezena síť v mapě sítí, regenerujte");
}

const TypySite& DejTypySite(int32_t druh)
{
    return najdi(TabulkaTypuSiti, druh, "Nenalezena síť v mapě sítí");
}

const ParametrySite& DejParametrySite(int32_t druh)
{
    return najdi(TabulkaParametruSiti, druh, "Nenalezena síť v mapě sítí, regenerujte");
}

const VychoziMaterialSite& DejVychoziMaterial(int32_t druh)
{
    return najdi(VychoziVuvuvadazSiti, druh, "Nenalezena síť v mapě sítí");
}

void NastavVychoziMaterial(int32_t druh, const std::wstring& material)
{
    najdi(VychoziVuvuvadazSiti, druh, "Nenalezena síť v mapě sítí").material = material;
}

void NastavVychoziDN(int32_t druh, int32_t dn)
{
    najdi(VychoziVuvuvadazSiti, druh, "Nenalezena síť v mapě sítí").dn = dn;
}

int32_t DruhProVychoziHodnoty(int32_t druh, int32_t podtyp)
{
    // A sewer of subtype 0 keeps its own kind and one of subtype 1 or 2 becomes SIT_VODA. For the
    // other kinds the subtype makes no difference.
    return JeKanalizace(druh) && podtyp != 0 ? SIT_VODA : druh;
}

std::wstring VychoziNazevXSite(int32_t druh, int32_t podtyp)
{
    const DruhSite& d = DejDruhSite(druh);
    const TypySite& t = DejTypySite(druh);
    // Subtype 0 is named only when typVNazvu is 1, subtypes 1 and 2 whenever the kind has types.
    // The short name "Plyn" with the label "STL" gives "Plyn STL"; a subtype out of range or
    // without a label gets the full name.
    if (t.maTypy && (t.typVNazvu == 1 || podtyp > 0) && podtyp >= 0 && podtyp < 3 && t.popisky[podtyp])
        return d.kratkyNazev + L" " + t.popisky[podtyp];
    return d.nazev;
}

double VychoziHloubka(int32_t druh, double vnejsiPrumerMm)
{
    const ParametrySite& p = DejParametrySite(druh);
    // The diameter comes in millimetres and the depth is in metres. With a cover of 1.0 and a
    // diameter of 110, depth type 0 gives 1.0, type 1 adds half the diameter for 1.055, and any
    // other type adds all of it for 1.11.
    double d = vnejsiPrumerMm / 1000.0;
    double podil = p.typHloubky == 0 ? 0.0 : p.typHloubky == 1 ? 0.5 : 1.0;
    return p.minimalniKryti + podil * d;
}

// ---------------------------------------------------------------- network-kind accessors

#include "_Spolecny/CVyxRegistry.h"


namespace {

constexpr const char* kNenalezena = "Nenalezena síť v mapě sítí";
constexpr std::wstring_view kNastaveni = L"Nastaveni";

// Ties a kind to the names of its two registry values. Loading and saving walk the same list, so
// they cover the same kinds.
struct HodnotyRegistru {
    int32_t druh;
    const wchar_t* material;
    const wchar_t* profil;
};

// Kind 256 keeps the start-up defaults.
constexpr HodnotyRegistru kHodnoty[] = {
    {SIT_KAN_SPL, L"DefMat_KanSpl", L"DefDN_KanSpl"},     {SIT_KAN_DEST, L"DefMat_KanDest", L"DefDN_KanDest"},
    {SIT_KAN_JEDN, L"DefMat_KanJedn", L"DefDN_KanJedn"},  {SIT_VODA, L"DefMat_Voda", L"DefDN_Voda"},
    {SIT_PLYN, L"DefMat_Plyn", L"DefDN_Plyn"},            {SIT_TEPLO, L"DefMat_Teplo", L"DefDN_Teplo"},
    {SIT_ELEKTRO, L"DefMat_Elektro", L"DefDN_Elektro"},   {SIT_SLABO, L"DefMat_Slabo", L"DefDN_Slabo"},
    {SIT_KOLEKTOR, L"DefMat_Kolektor", L"DefDN_Kolektor"},
};

const HodnotyRegistru* hodnoty(int32_t druh)
{
    // A kind without a row, such as SIT_OSTATNI, gives null and not an error, unlike najdi.
    for (const HodnotyRegistru& h : kHodnoty)
        if (h.druh == druh)
            return &h;
    return nullptr;
}

} // namespace

const std::wstring* GetVychoziMaterialSite(int32_t druh)
{
    const VychoziMaterialSite& v = najdi(VychoziVuvuvadazSiti, druh, kNenalezena);
    // An empty material is reported as null, so callers must test the pointer. It points into the
    // table, so a later setter call changes the text it shows.
    return v.material.empty() ? nullptr : &v.material;
}

int32_t GetVychoziProfilSite(int32_t druh)
{
    return najdi(VychoziVuvuvadazSiti, druh, kNenalezena).dn;
}

void NastavVychoziMaterialSite(int32_t druh, const std::wstring& material)
{
    najdi(VychoziVuvuvadazSiti, druh, kNenalezena).material = material;
}

void NastavVychoziProfilSite(int32_t druh, int32_t profil)
{
    najdi(VychoziVuvuvadazSiti, druh, kNenalezena).dn = profil;
}

int32_t GetVychoziProfilPodtypu(int32_t druh, int32_t podtyp)
{
    // Called only for its check that the kind exists; the result is not used. With the built-in
    // values SIT_KAN_SPL gives 16 for subtype 0 and 11, the value of water, for subtype 1.
    najdi(VychoziVuvuvadazSiti, druh, kNenalezena);
    return GetVychoziProfilSite(DruhProVychoziHodnoty(druh, podtyp));
}

const TypySite& GetTypySite(int32_t druh)
{
    return najdi(TabulkaTypuSiti, druh, kNenalezena);
}

const wchar_t* GetZnackaSite(int32_t druh, int32_t podtyp)
{
    // A kind without types and an empty symbol slot also end at the first symbol.
    const TypySite& t = GetTypySite(druh);
    // A subtype outside 0-2 (damaged data) falls back to the first symbol.
    if (t.maTypy && podtyp >= 0 && podtyp < 3 && t.bloky[std::size_t(podtyp)])
        return t.bloky[std::size_t(podtyp)];
    return t.bloky[0];
}

const wchar_t* NazevHodnotyMaterialu(int32_t druh)
{
    const HodnotyRegistru* h = hodnoty(druh);
    // Null means that the defaults of this kind are not kept in the registry, so test the result
    // before using it as a value name.
    return h ? h->material : nullptr;
}

const wchar_t* NazevHodnotyProfilu(int32_t druh)
{
    const HodnotyRegistru* h = hodnoty(druh);
    return h ? h->profil : nullptr;
}

void NactiVychoziSite()
{
    for (const HodnotyRegistru& h : kHodnoty) {
        std::wstring material;
        // Material and profile are read independently, and a value that cannot be read leaves the
        // current default. A stored empty text does replace the material, which
        // GetVychoziMaterialSite then reports as null.
        if (CtiRetezecZRegistru(h.material, material, kNastaveni))
            NastavVychoziMaterialSite(h.druh, material);
    }
    for (const HodnotyRegistru& h : kHodnoty) {
        uint32_t profil = 0;
        if (NactiZRegistru(h.profil, profil, kNastaveni, os::RegType::Binary))
            NastavVychoziProfilSite(h.druh, static_cast<int32_t>(profil));
    }
}

void UlozVychoziSite()
{
    for (const HodnotyRegistru& h : kHodnoty) {
        const std::wstring* material = GetVychoziMaterialSite(h.druh);
        // A missing material is written as an empty text and not skipped; otherwise an older name
        // would stay in the registry and come back at the next load.
        ZapisDoRegistru(h.material, material ? *material : std::wstring(), kNastaveni);
    }
    for (const HodnotyRegistru& h : kHodnoty)
        ZapisDwordDoNastaveni(h.profil, static_cast<uint32_t>(GetVychoziProfilSite(h.druh)));
}
