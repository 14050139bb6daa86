// qvxc: the command-line compiler front end.
int main()
{
    return 0;
}
