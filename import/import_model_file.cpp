/*
 * Copies the open file into a memory stream and passes that copy to the 3DS or MD3 importer chosen
 * by the file name's lower-case extension, so the importers read and seek in memory.
 */
#include "import/import_model_file.h"

#include "import/import_3ds.h"
#include "import/import_md3.h"
#include "platform/streams.h"
#include "platform/text.h"

namespace quorvane {

void ImportModelFile(TFileStream& file, TdxBitmapList* bitmapList, TdxDummy* modelNode) {
    TMemoryStream memory;
    memory.LoadFromStream(file);
    const std::string& fileName = file.FileName();
    if (LowerExtension(fileName) == ".3ds") {
        Import3DSModel(fileName, bitmapList, memory, modelNode, nullptr);
    }
    if (LowerExtension(fileName) == ".md3") {
        ImportMD3Model(fileName, bitmapList, memory, modelNode, nullptr);
    }
}

} // namespace quorvane
