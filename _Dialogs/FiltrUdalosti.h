// A filter of the application's events that hands them to a function; a page's own filter
// stays for its own children.
#pragma once

#include <QObject>

#include <functional>
#include <utility>

class FiltrUdalosti : public QObject {
public:
    explicit FiltrUdalosti(std::function<bool(QObject*, QEvent*)> f) : m_Funkce(std::move(f)) {}
    bool eventFilter(QObject* objekt, QEvent* udalost) override { return m_Funkce(objekt, udalost); }

private:
    std::function<bool(QObject*, QEvent*)> m_Funkce;
};
