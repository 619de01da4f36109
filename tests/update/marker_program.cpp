// A stand-in for the program in the update tests: when started, it writes
// "started" and its arguments to started.marker beside its own file, and ends.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    std::string marker(self, size_t(n));
    marker = marker.substr(0, marker.rfind('/') + 1) + "started.marker";
    const std::string partial = marker + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (!out)
        return 1;
    std::fputs("started", out);
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, " %s", argv[i]);
    std::fclose(out);
    // Renamed into place, so a reader never sees half a marker.
    return std::rename(partial.c_str(), marker.c_str()) == 0 ? 0 : 1;
}
