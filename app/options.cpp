#include "app/options.hpp"

#include <cmath>
#include <stdexcept>

namespace app {

std::string usage() {
    return "usage: brannoch [--headless] [--autoplay] [--seconds S] [--level N] [--data-dir DIR] [--content DIR]\n"
           "                [--screenshot FILE.png]   (window, with --seconds)\n"
           "                [--ads delay=S,fill=F]    (simulated adverts: load time, share that load)\n"
           "       brannoch --check-content [--content DIR]\n"
           "       brannoch --print-store [--data-dir DIR]\n";
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--check-content") o.check_content = true;
        else if (a == "--print-store") o.print_store = true;
        else if (a == "--has-window") o.has_window = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data-dir") o.data_dir = value();
        else if (a == "--content") o.content_dir = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--ads") o.ads = ads::parse_ad_settings(value(), o.ads);
        else if (a == "--level") {
            const std::string& v = value();
            std::size_t used = 0;
            int n = 0;
            try {
                n = std::stoi(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (v.empty() || used != v.size() || n < 1)
                throw std::invalid_argument("--level wants a level number from 1, not '" + v + "'");
            o.level = n;
        } else if (a == "--seconds") {
            const std::string& v = value();
            std::size_t used = 0;
            double s = 0;
            try {
                s = std::stod(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != v.size() || !std::isfinite(s) || s < 0)
                throw std::invalid_argument("--seconds wants a number of seconds, not '" + v + "'");
            o.seconds = s;
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    return o;
}

} // namespace app
