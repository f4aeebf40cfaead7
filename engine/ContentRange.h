#pragma once
// The "Content-Range" header of a partial answer (206): which bytes of the content the body holds. A
// download appends the body to what it has, so the body must start exactly where the request asked.
// A 416 answer uses the header to say how long the content is.
#include <cstdint>
#include <optional>
#include <string>

struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::optional<std::uint64_t> total;  // absent for "*"
};

// Reads "bytes first-last/total" (total may be "*"); nullopt for anything else, or for last < first.
std::optional<ContentRange> ParseContentRange(const std::string& value);

// Reads "bytes */total", the form that a 416 answer (range not satisfiable) gives the content's length
// in; nullopt for anything else.
std::optional<std::uint64_t> ParseUnsatisfiedRangeTotal(const std::string& value);

// The value of a header line when its name is "Content-Range" (any case), without the line end.
std::optional<std::string> ContentRangeOfHeaderLine(const std::string& line);
