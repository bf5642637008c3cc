// ChangeClients: the components that show an object (an action, a menu
// item) and are told after each change of it.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vcl {

class TComponent;

class TChangeClients {
public:
    // AClient is told, by AChanged, after each change until Remove. A
    // client is listed once: adding it again replaces its call.
    void Add(TComponent* AClient, std::function<void()> AChanged)
    {
        Remove(AClient);
        FClients.emplace_back(AClient, std::move(AChanged));
    }
    void Remove(TComponent* AClient)
    {
        std::erase_if(FClients, [AClient](const auto& AEntry) { return AEntry.first == AClient; });
    }
    int Count() const { return static_cast<int>(FClients.size()); }
    void Clear() { FClients.clear(); }

    // Tells every client. A client may remove itself or another, or add
    // one, while it is told: one removed before its turn is not told.
    void Changed()
    {
        if (FClients.empty())
            return;
        const auto clients = FClients;
        for (const auto& [client, changed] : clients)
            if (Listed(client))
                changed();
    }

private:
    bool Listed(const TComponent* AClient) const
    {
        return std::any_of(FClients.begin(), FClients.end(),
                           [AClient](const auto& AEntry) { return AEntry.first == AClient; });
    }

    std::vector<std::pair<TComponent*, std::function<void()>>> FClients;
};

}  // namespace vcl
