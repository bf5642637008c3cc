// A headless widget set whose peers log every change they are told of, so
// that a test sees what a setter or a layout tells the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/widgetset/Headless.h"

namespace testing_support {

struct TLogEntry {
    std::string Name;  // the component's, when it was told
    vcl::TChange Change;
    friend bool operator==(const TLogEntry&, const TLogEntry&) = default;
};

class TLoggingWidgetSet : public vcl::THeadlessWidgetSet {
public:
    std::vector<std::string> Created;  // the components given peers, in order
    std::vector<TLogEntry> Log;

    // The changes of Log, without the names.
    std::vector<vcl::TChange> Changes() const
    {
        std::vector<vcl::TChange> changes;
        for (const TLogEntry& entry : Log)
            changes.push_back(entry.Change);
        return changes;
    }

    std::unique_ptr<vcl::TWSPeer> CreatePeer(vcl::TComponent& AComponent) override
    {
        Created.push_back(AComponent.Name());
        return std::make_unique<TPeer>(*this, AComponent);
    }

private:
    struct TPeer : vcl::TWSPeer {
        TLoggingWidgetSet& Set;
        vcl::TComponent& Component;
        TPeer(TLoggingWidgetSet& ASet, vcl::TComponent& AComponent) : Set(ASet), Component(AComponent) {}
        void Changed(vcl::TChange AChange) override { Set.Log.push_back({Component.Name(), AChange}); }
    };
};

// Installs a fresh TLoggingWidgetSet while it lives; restores the widget
// set in use before.
class TLoggingScope {
public:
    TLoggingScope()
    {
        auto set = std::make_unique<TLoggingWidgetSet>();
        FSet = set.get();
        FPrevious = vcl::SetWidgetSet(std::move(set));
    }
    ~TLoggingScope() { vcl::SetWidgetSet(std::move(FPrevious)); }
    TLoggingScope(const TLoggingScope&) = delete;
    TLoggingScope& operator=(const TLoggingScope&) = delete;

    TLoggingWidgetSet* operator->() const { return FSet; }
    TLoggingWidgetSet& operator*() const { return *FSet; }

private:
    TLoggingWidgetSet* FSet;
    std::unique_ptr<vcl::TWidgetSet> FPrevious;
};

}  // namespace testing_support
