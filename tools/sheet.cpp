// sheet.cpp: placeholder until the contact-sheet tool is written.
int main() { return 1; }
