// Skeleton, being written.
#include "_Controls/CVyxTabCtrl.h"

#include "_Dialogs/CVyxTabsDialog.h"

CVyxTabCtrl::CVyxTabCtrl(QWidget* rodic) : QWidget(rodic) {}
CVyxTabCtrl::~CVyxTabCtrl() = default;
void CVyxTabCtrl::VytvorZalozky() {}
CVyxTabsDialog* CVyxTabCtrl::GetPage(int) const { return nullptr; }
CVyxTabsDialog* CVyxTabCtrl::GetCurrentPage() const { return nullptr; }
int CVyxTabCtrl::PrepniZalozku(int index) { return index; }
void CVyxTabCtrl::ZobrazZalozku(int) {}
void CVyxTabCtrl::ObnovVelikosti() {}
const CVyxTabCtrl::Stranka* CVyxTabCtrl::NajdiStranku(const QWidget*) const { return nullptr; }
int CVyxTabCtrl::HitTest(const QPoint&) const { return -1; }
QRect CVyxTabCtrl::ObdelnikZalozky(int) const { return {}; }
QRect CVyxTabCtrl::ZobrazovaciOblast() const { return {}; }
int CVyxTabCtrl::NaPixely(int jednotky) const { return jednotky; }
std::wstring CVyxTabCtrl::scriptDescription() const { return {}; }
std::wstring CVyxTabCtrl::setScriptValue(const std::wstring&) { return L"not built"; }
void CVyxTabCtrl::UlozSirky() {}
void CVyxTabCtrl::paintEvent(QPaintEvent*) {}
void CVyxTabCtrl::mousePressEvent(QMouseEvent*) {}
void CVyxTabCtrl::resizeEvent(QResizeEvent*) {}
bool CVyxTabCtrl::event(QEvent* e) { return QWidget::event(e); }
void CVyxTabCtrl::Klik(int) {}
void CVyxTabCtrl::UmistiStranku() {}
