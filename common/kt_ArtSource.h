#pragma once

namespace kt
{
// A plug-in's embedded resource table as the kit sees it: the generated identifier list
// and its lookup. The kit never names a plug-in's resources itself; the editor builds one
// of these on the stack and hands it over. The address of `names` identifies the table.
// A null list, a count below 1 or a null lookup stands for a table without art.
struct ArtSource
{
    const char* const* names;
    int count;
    const char* (*getNamedResource) (const char* identifier, int& size);
};
} // namespace kt
