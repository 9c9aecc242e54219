#pragma once

#include "rules/iface/IErgebnis.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {
class IIdentifier;
class IMetaDatenartVZApp;
} // namespace kavronrules_48_0

namespace tavik::plugin2::iface {
class ProcessingEnvironment;
class ProcessingResult;
class ResultEintrag;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

class ZOPDaten;
class ZOPErklDaten;

using Kontext = std::vector<std::pair<std::string, std::string>>;

// The result sink of one validator run: every error and hint becomes an
// entry of the host's result collector; infos are dropped, and in a test
// case so is the error "testIDNummer".
class ZopErgebnisAdapter : public kavronrules_48_0::IErgebnis {
public:
    // containerGeliefert: the name of a container reads as "x", so that a
    // context without content still counts as delivered (the empty-context
    // check's view of the block).
    ZopErgebnisAdapter(tavik::plugin2::iface::ProcessingEnvironment& environment, ZOPDaten& daten,
                       const kavronrules_48_0::IMetaDatenartVZApp& meta,
                       tavik::plugin2::iface::ProcessingResult& result, bool containerGeliefert = false);
    ~ZopErgebnisAdapter() override;

    void addInfo(const std::string& kategorie, const std::string& schluessel,
                 const kavronrules_48_0::IIdentifier& id, const std::string& text) override;
    void addHinweis(const std::string& kategorie, const std::string& schluessel,
                    const kavronrules_48_0::IIdentifier& id, const std::string& text) override;
    void addFehler(const std::string& kategorie, const std::string& schluessel,
                   const kavronrules_48_0::IIdentifier& id, const std::string& text) override;
    uint32_t getAnzahlFehler() const override;

    // As the two above; the further argument is not used.
    virtual void addHinweis(const std::string& kategorie, const std::string& schluessel,
                            const kavronrules_48_0::IIdentifier& id, const std::string& weiteres,
                            const std::string& text);
    virtual void addFehler(const std::string& kategorie, const std::string& schluessel,
                           const kavronrules_48_0::IIdentifier& id, const std::string& weiteres,
                           const std::string& text);

    int32_t getAnzahlHinweise() const { return anzahlHinweise_; }

    // The labels and values of the index fields of the containers on the
    // field's path, outermost first.
    Kontext sammleKontext(const kavronrules_48_0::IIdentifier& id) const;

private:
    // An index field on a finding's path: where its value lies and what the
    // context calls it.
    struct IndexFeld {
        std::string pfad;
        std::size_t ebenen;
        std::string label;
        std::optional<std::string> svalue;
        bool container = false;
    };
    // What every finding of one field name shares, taken from the metadata
    // once per name in a run.
    struct NamensInfo {
        std::string feldkennung;
        std::string zeilennummer;
        std::vector<IndexFeld> indexFelder;
    };
    const NamensInfo& namensInfo(const kavronrules_48_0::IIdentifier& id) const;
    Kontext kontextAus(const NamensInfo& info, const kavronrules_48_0::IIdentifier& id) const;
    void befuelle(tavik::plugin2::iface::ResultEintrag& eintrag, const std::string& kategorie,
                  const std::string& schluessel, const kavronrules_48_0::IIdentifier& id, const std::string& text);
    tavik::plugin2::iface::ResultEintrag& leeresEintrag();

    bool istA12DV_;
    bool istTestfall_;
    bool containerGeliefert_;
    ZOPDaten* daten_;
    tavik::plugin2::iface::ProcessingResult* result_;
    int32_t anzahlHinweise_ = 0;
    int32_t anzahlFehler_ = 0;
    const kavronrules_48_0::IMetaDatenartVZApp* meta_;
    const ZOPErklDaten* erkl_;
    mutable std::unordered_map<std::string, NamensInfo> namen_;
    // Findings come in runs of one name: the last hit answers the next one
    // without hashing the name (the map's entries do not move).
    mutable std::string letzterName_;
    mutable const NamensInfo* letzteInfo_ = nullptr;
    // The collector keeps a copy of what it is handed, so one entry serves
    // every finding of the run.
    std::unique_ptr<tavik::plugin2::iface::ResultEintrag> eintrag_;
};

} // namespace tavik::zop2
