#pragma once

#include <memory>
#include <utility>

// A service the program reaches through one instance, the real one unless a test installed a
// double in its place.
template <typename Service, typename Real> class Replaceable {
public:
    Service& get()
    {
        if (!service_) {
            service_ = std::make_unique<Real>();
        }
        return *service_;
    }

    // Takes over for the rest of the run; none puts the real one back.
    void install(std::unique_ptr<Service> service) { service_ = std::move(service); }

private:
    std::unique_ptr<Service> service_;
};
