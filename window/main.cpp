// The program body: the application object, the main window, the event loop.
#include "window/Application.h"
#include "window/Form1.h"

namespace {

quillmark::TForm1* Form1 = nullptr;

} // namespace

int main(int argc, char* argv[])
{
    quillmark::Application application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
