// Keeps a backend library non-empty while its folder is being filled.
namespace {
[[maybe_unused]] int backend_anchor = 0;
}
