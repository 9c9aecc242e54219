#pragma once

#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "rules/iface/IMorlaDaten.h"

#include <cstddef>
#include <string>

namespace tavik::zop2 {

// The second field map of a data block: texts by field and two free texts.
// Nothing in this system fills it; the print side marks fields when it holds
// entries.
class ZOPMorlaDaten : public kavronrules_48_0::IMorlaDaten {
public:
    ZOPMorlaDaten();
    ZOPMorlaDaten(const ZOPMorlaDaten& other);
    ZOPMorlaDaten& operator=(const ZOPMorlaDaten& other);
    ~ZOPMorlaDaten() override;

    std::string getWert(const kavronrules_48_0::IIdentifier* id) const override;
    void setWert(const kavronrules_48_0::IIdentifier& id, const std::string& wert) override;
    std::string getText1() const override;
    void setText1(const std::string& text) override;
    std::string getText2() const override;
    void setText2(const std::string& text) override;
    kavronrules_48_0::IMorlaDatenIterator* createIterator() const override;

    size_t getAnzahl() const;

private:
    std::string text1;
    std::string text2;
    FeldwertMap werte;
};

class ZOPMorlaDatenIterator : public kavronrules_48_0::IMorlaDatenIterator {
public:
    ZOPMorlaDatenIterator(FeldwertMap::const_iterator von, FeldwertMap::const_iterator ende);
    ~ZOPMorlaDatenIterator() override;

    bool hasNext() const override;
    void next() override;
    const kavronrules_48_0::IIdentifier& getIdentifier() const override;
    std::string getWert() const override;

private:
    FeldwertMap::const_iterator position;
    FeldwertMap::const_iterator ende;
};

} // namespace tavik::zop2
