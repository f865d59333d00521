// Replaced by the file loader.
namespace GameLib::FileIO {}
